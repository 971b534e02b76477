/*
 * Splits a text into graphemes and keeps them as right-aligned list rows, so that a new text
 * touches only the rows that differ. setText inserts missing rows on the left and then reports
 * changed glyphs one by one, while setReserved adds blank rows ahead of time. Both work on
 * glyphs_, which never shrinks: rows are blanked, not removed.
 */
#include "KorvelDigitCellModel.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace korvel {

QStringList KorvelDigitCellModel::graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // One cell can span several QChars: an "e" followed by a combining accent stays together.
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

void KorvelDigitCellModel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    const QStringList next = graphemes(text);
    // Negative when the text is shorter than the row of cells: "1,000" to "999" gives -2, so
    // nothing is inserted and the two leftmost cells become blank.
    const qsizetype added = next.size() - glyphs_.size();
    if (added > 0) {
        // New cells arrive holding their characters.
        beginInsertRows({}, 0, int(added - 1));
        glyphs_ = next.mid(0, added) + glyphs_;
        endInsertRows();
    }
    // Right-aligned: the last character in the last cell.
    const qsizetype blanks = glyphs_.size() - next.size();
    // Cells inserted above already hold their characters, so the loop skips them. For "999" to
    // "1,000" it starts at cell 2 and turns each 9 into 0.
    for (qsizetype cell = std::max<qsizetype>(added, 0); cell < glyphs_.size(); ++cell) {
        const QString glyph = cell < blanks ? QString() : next[cell - blanks];
        if (glyphs_[cell] != glyph) {
            glyphs_[cell] = glyph;
            const QModelIndex changed = index(int(cell));
            emit dataChanged(changed, changed, {GlyphRole});
        }
    }
    emit textChanged();
}

void KorvelDigitCellModel::setReserved(int count) {
    count = std::max(count, 0);
    if (count == reserved_) {
        return;
    }
    reserved_ = count;
    // Blank cells on the left, as a shorter text leaves them.
    if (const qsizetype added = count - glyphs_.size(); added > 0) {
        beginInsertRows({}, 0, int(added - 1));
        glyphs_ = QStringList(added, QString()) + glyphs_;
        endInsertRows();
    }
    emit reservedChanged();
}

int KorvelDigitCellModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(glyphs_.size());
}

QVariant KorvelDigitCellModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= glyphs_.size() || role != GlyphRole) {
        return {};
    }
    return glyphs_[index.row()];
}

QHash<int, QByteArray> KorvelDigitCellModel::roleNames() const {
    return {{GlyphRole, "glyph"}};
}

} // namespace korvel
