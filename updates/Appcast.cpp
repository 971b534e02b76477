/*
 * Reads an update feed in RSS form into a list of items and picks the newest one beyond the
 * current version. A fault in the document makes parse return a translated message instead of the
 * list, while an item without an enclosure or a version is just left out. parse follows the
 * nesting down to an item, and readItem then consumes that item whole.
 */
#include "Appcast.h"

#include "UpdateVersion.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace korvel {
namespace {

QString appcastText(const char* text) { return QCoreApplication::translate("Appcast", text); }

std::optional<qint64> lengthValue(QStringView text) {
    bool ok = false;
    // Missing, unreadable, overflowing, zero and negative lengths all end up as no value; 1024
    // with spaces around it gives 1024.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0) {
        return std::nullopt;
    }
    return value;
}

void readEnclosure(const QXmlStreamAttributes& attributes, AppcastItem& item) {
    // The url and length attributes carry no namespace, while the versions and the signature count
    // only in the appcast namespace.
    const QString ns = QLatin1String(Appcast::namespaceURI);
    item.url = QUrl(attributes.value(QLatin1String("url")).trimmed().toString(), QUrl::StrictMode);
    item.length = lengthValue(attributes.value(QLatin1String("length")));
    item.version = attributes.value(ns, QLatin1String("version")).trimmed().toString();
    item.shortVersion = attributes.value(ns, QLatin1String("shortVersion")).trimmed().toString();
    item.signature = attributes.value(ns, QLatin1String("signature")).trimmed().toString();
}

// Reads one <item>; the reader stands on its start element.
std::optional<AppcastItem> readItem(QXmlStreamReader& reader) {
    AppcastItem item;
    bool hasEnclosure = false;
    // Ends at the item's own end element, provided that each branch below consumes its child
    // whole.
    while (reader.readNextStartElement()) {
        if (!reader.namespaceUri().isEmpty()) {
            reader.skipCurrentElement();
        } else if (reader.name() == QLatin1String("title")) {
            // Nested markup adds its text; by default the reader would treat it as an error, which
            // fails the whole feed.
            item.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (reader.name() == QLatin1String("description")) {
            item.notes = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (reader.name() == QLatin1String("enclosure") && !hasEnclosure) {
            readEnclosure(reader.attributes(), item);
            hasEnclosure = true;
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    if (!hasEnclosure || item.version.isEmpty()) {
        return std::nullopt;
    }
    return item;
}

} // namespace

std::variant<QList<AppcastItem>, QString> Appcast::parse(const QByteArray& xml) {
    if (xml.size() > maximumBytes) {
        return appcastText("The update feed is larger than 1 MB.");
    }
    QXmlStreamReader reader(xml);
    QList<AppcastItem> items;
    bool sawChannel = false;
    // Counts the open elements: rss is 1, channel 2, item 3.
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return appcastText("The update feed declares a document type, which is not allowed.");
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("rss")) {
                return appcastText("The update feed is not an RSS document.");
            }
            if (depth == 2 && reader.name() == QLatin1String("channel")) {
                sawChannel = true;
            } else if (depth == 3 && reader.name() == QLatin1String("item") && reader.namespaceUri().isEmpty()) {
                if (std::optional<AppcastItem> item = readItem(reader)) {
                    items.append(*item);
                }
                --depth; // readItem consumed the end element
            } else if (depth >= 2) {
                // Skipping also consumes the end element, which the EndElement case then never
                // sees, so the depth is taken back here. Items outside a channel are skipped along
                // with their parent.
                reader.skipCurrentElement();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Errors met inside readItem end the loop as well and surface here; items read before them are
    // discarded.
    if (reader.hasError()) {
        return appcastText("The update feed could not be read: %1 (line %2).")
            .arg(reader.errorString())
            .arg(reader.lineNumber());
    }
    if (!sawChannel) {
        return appcastText("The update feed has no channel.");
    }
    return items;
}

std::optional<AppcastItem> Appcast::newestAfter(const QList<AppcastItem>& items, const QString& current) {
    std::optional<AppcastItem> newest;
    for (const AppcastItem& item : items) {
        const std::optional<int> order = compareVersions(item.version, current);
        // Versions that cannot be compared are passed over like older or equal ones.
        if (!order || *order <= 0) {
            continue;
        }
        // Strictly newer, so of two equal versions the one earlier in the feed stays.
        if (!newest || compareVersions(item.version, newest->version).value_or(0) > 0) {
            newest = item;
        }
    }
    return newest;
}

} // namespace korvel
