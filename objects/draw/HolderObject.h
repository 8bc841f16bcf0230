// What the objects the image holder draws itself (lines, shapes, hyperlinks)
// share: the record, the holder and its X draw target, the names the "Name"
// row falls back on, and the steps every such object takes alike.
//
// Xlib stays out of this header: X types appear as Xlib's own struct tags.
#pragma once

#include "canvas/DrawTools.h"
#include "canvas/records/ObjectRecords.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>

class QPaintDevice;
class VLImageHolder;

class HolderObject : public DrawTools {
  public:
    // Longest name the "Name" row may apply, in characters.
    static constexpr int NAME_LIMIT = 30;
    // The record's name field holds 31 Latin-1 bytes and a terminator.
    static constexpr int NAME_FIELD = 32;

    HolderObject(VLImageHolder* holder, QPaintDevice* device);
    ~HolderObject() override;

    int getIndex() const override;
    QPoint getPastingPosition() const override;
    bool getAllObjectStructure(NVAllObjects* target) override;

    VLImageHolder* getVLImageHolder() const { return m_pImageHolder; }
    const NVAllObjects& record() const { return m_record; }
    // Value of the named row, empty when there is none.
    QString Prop2Str(const QString& name);

    // A row's value as a number: text that is not a number reads as 0.
    static int rowNumber(const QString& text);
    // A name as the record's name field keeps it.
    static std::string nameField(const QString& name);
    // Leaves the GC as every paint does: foreground 0, background 1, width
    // 0, solid, butt caps, miter joins, solid fill.
    static void neutralGC(_XDisplay* display, _XGC* gc);
    // A box with rounded corners of the given diameter, its edges in order:
    // filled with the GC's fill, or outlined with its line.
    static void fillRoundedBox(_XDisplay* display, unsigned long drawable, _XGC* gc, const QRect& edges,
                               int diameter);
    static void drawRoundedBox(_XDisplay* display, unsigned long drawable, _XGC* gc, const QRect& edges,
                               int diameter);
    // Writes a colour's red, green and blue into a record's three fields.
    template <class T> static void putRgb(const QColor& color, T& red, T& green, T& blue) {
        red = T(color.red());
        green = T(color.green());
        blue = T(color.blue());
    }

  protected:
    // Writes the name into the record's name field.
    virtual void setName(const QString& name) = 0;

    // The holder's connection, XOR context and window, as they are now.
    void takeHolderContext();
    // The holder's window as it is now: Qt may have made it anew since.
    unsigned long bandWindow() const;
    bool editingDisabled() const;
    QSize screenSize() const;
    // Appends the name to the property box's chooser, when there is one.
    void appendToChooser(const QString& name);
    // The chooser's last entry, which a new object's name just took.
    int lastChooserEntry() const;
    // Applies the "Name" row: a name of at most NAME_LIMIT characters,
    // trimmed; an empty one gives back the original name.
    void applyNameRow();
    // The canvas shows the applied rows; the holder's current object goes
    // back to the selected one.
    void redrawInHolder();

    NVAllObjects m_record;
    QPaintDevice* m_pPaintDevice = nullptr; // not owned
    QPoint m_ptPasting;
    int m_nIndex = 0;
    VLImageHolder* m_pImageHolder = nullptr; // not owned
    _XDisplay* m_pDisplay = nullptr;
    _XGC* m_gcXor = nullptr;
    unsigned long m_window = 0;
    QString m_strNewName;
    QString m_strOriginalName;
};
