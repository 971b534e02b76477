#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The characters of a text as a row of cells, keyed by their place from the
// right: when the text grows (999 → 1,000) new cells come in on the left and
// the cells on the right stay, so a view only redraws, or rolls, the
// characters that changed. A shorter text leaves blank cells on the left,
// which a view draws at no width; they are filled again when the text grows.
class KorvelDigitCellModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Cells kept even while the text is shorter: made blank, ahead, by a
    // view that waits hidden for a figure to come, so that its arrival only
    // changes cells rather than making them.
    Q_PROPERTY(int reserved READ reserved WRITE setReserved NOTIFY reservedChanged)

public:
    enum Role { GlyphRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // The characters of a text as the reader sees them, one a cell: a
    // digit, a letter with its accents.
    static QStringList graphemes(const QString& text);

    QString text() const { return text_; }
    void setText(const QString& text);
    int reserved() const { return reserved_; }
    void setReserved(int count);
    // The glyph of each cell, left to right; "" for a blank cell.
    const QStringList& glyphs() const { return glyphs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();
    void reservedChanged();

private:
    QString text_;
    QStringList glyphs_;
    int reserved_ = 0;
};

} // namespace korvel
