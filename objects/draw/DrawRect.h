// Rectangles, round rectangles and ellipses on a frame: one object class for
// the three kinds, told apart by the shape code of the payload.
//
// The object is a widget that is never shown. The image holder forwards its
// mouse events to it (QCoreApplication::sendEvent with positions in holder
// coordinates), asks it to paint into the holder's pixmap through the
// holder's own X connection, and keeps its record. Rubber bands and move
// outlines go straight onto the holder's window with the holder's XOR context.
//
// Xlib stays out of this header: X types appear as Xlib's own struct tags.
#pragma once

#include "canvas/records/ObjectRecords.h"
#include "objects/draw/BoxObject.h"
#include "objects/draw/SelectionHandles.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

class QPaintDevice;
class QPixmap;
class VLImageHolder;

class DrawRect : public BoxObject {
    Q_OBJECT

  public:
    enum Shape : int32_t { SHAPE_RECTANGLE = 1, SHAPE_ROUNDRECT = 2, SHAPE_ELLIPSE = 3 };
    static constexpr int16_t NEW_CORNER_RADIUS = 7;
    static constexpr int32_t NEW_BORDER_WIDTH = 2;
    // "Width" and "Height" rows below this are refused.
    static constexpr int MIN_ROW_SIZE = 10;

    // Builds the members only.
    DrawRect();
    // A new object from a drag with the rectangle (shape 1), round rectangle
    // (2) or ellipse (3) tool; number is the kind's counter, already raised.
    DrawRect(VLImageHolder* holder, QPaintDevice* device, int shape, int number);
    // A pasted object: the record's shape and styles at its position plus
    // offset, with a new name from number.
    DrawRect(VLImageHolder* holder, NVAllObjects record, int number, QPoint offset);
    // An object of a stored record; keeps the stored name.
    DrawRect(VLImageHolder* holder, sDrawRect payload);
    // A copy of another object at a position, with a new name from number.
    DrawRect(VLImageHolder* holder, DrawRect& source, int number, QPoint position);
    ~DrawRect() override;

    // ---- operations of every frame object ----
    void draw(_XDisplay* display, _XGC* gc, unsigned long& drawable) override;
    using BoxObject::select;
    void updatePosition(int dx, int dy) override;
    const char* getObjectName() const override;
    void* getObjectStructure() override;
    void repaintItem() override;
    void changeForeColor(QColor& color) override;
    void changeBackColor(QColor& color) override;

    void addMyPropEntrys();

    // ---- small members ----
    void store(int, int) {}
    void select(QPixmap&) {}

    const sDrawRect& payload() const { return *m_record.get<sDrawRect>(); }

    // Paints a payload into a drawable with the given GC, as draw() does,
    // and leaves the GC in the neutral state.
    static void paint(_XDisplay* display, _XGC* gc, unsigned long drawable, const sDrawRect& shape);

    // Kind code (2, 3, 4) of a shape code; rectangles for unknown codes.
    static int32_t kindOfShape(int32_t shape);
    // Shape code of a tool or kind (2, 3, 4); 0 for any other.
    static int32_t shapeOfKind(int32_t kind);
    // "Rectangle", "Round Rectangle", "Ellipse" by shape.
    static QString kindWord(int32_t shape);
    // Display words of the codes, index = code. Border styles are the
    // LineStyles the lines use too.
    static const QStringList& fillPatternWords();
    static const QStringList& fillModeWords();
    // Fill tile of a pattern (1..6): X bitmap rows, width 8.
    struct Tile {
        int height = 0;
        const unsigned char* bits = nullptr;
    };
    static Tile fillTile(int pattern);

  protected:
    BoxDrag::Edges edges() override;
    void setName(const QString& name) override;
    // The shape's rows follow a press and a release.
    void geometryAtPress(const QRect&) override { emitGeometry(); }
    void geometryAtRelease() override { emitGeometry(); }

  private:
    sDrawRect& rect() { return *m_record.get<sDrawRect>(); }
    void placeAsNew(QPoint topLeft, int number);
    void setStyleRows();
    void setColorRows();
    void setKindByShape();
    void emitGeometry();
};
