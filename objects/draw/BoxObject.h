// A holder-drawn object that lies in a box given by its four edges
// (rectangles, round rectangles, ellipses, hyperlinks): its hit test, region,
// handles, geometry rows and the mouse protocol of BoxDrag, written once over
// the edges each kind keeps in its own record.
#pragma once

#include "objects/draw/BoxDrag.h"
#include "objects/draw/HolderObject.h"

#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>

class BoxObject : public HolderObject {
  public:
    using HolderObject::HolderObject;
    ~BoxObject() override;

    bool select(QPoint point) override;
    void select() override;
    void select(_XDisplay* display, _XGC* gc, unsigned long& drawable) override;
    QRegion getRegion() override;
    // False while the box has no area: a creation drag released in its
    // start column or row made nothing to keep.
    bool keepWithinVLI() override;
    void setPastingPosition() override;
    // Right and bottom are edges, not QRect's last pixel: a rectangle taken
    // from getRegion() comes back the same size.
    void restoreGeometry(QRect rect) override;
    void setGeometryEntrys(int* x, int* y, int* width, int* height) override;

    static void makeRect(QPoint a, QPoint b, QRect& rect);

  protected:
    // The kind's edges, in its own record.
    virtual BoxDrag::Edges edges() = 0;

    // The box with its edges in order; right and bottom lie outside.
    QRect area() const;
    BoxDrag::Surface bandSurface() const;
    // The Name row (General) and the four geometry rows (Geometry), in the
    // box's order.
    void addNameAndGeometryRows(EditPropertyBase* p, const QString& defaultName);
    void setGeometryRows();
    // A step of a group move: the outline (of the given size) moves on the
    // window, the edges by (dx, dy).
    void moveBox(int dx, int dy, int outlineWidth, int outlineHeight);
    // The mouse protocol of BoxDrag, while the frame may be edited.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // What the kind tells the geometry editors at a press (the box as it
    // was before it, edges as they lay) and after a release.
    virtual void geometryAtPress(const QRect& before) = 0;
    virtual void geometryAtRelease() {}
    // A move shows the four-way cursor inside the box.
    virtual bool sizeAllInside() const { return true; }

    BoxDrag m_drag;
    std::array<int, 4> m_rcOutline{};
    int m_nOutlineCount = 0;

  private:
    // The creation band drawn last: only one creation drag runs at a time.
    static int x_point;
    static int y_point;
    static int r_width;
    static int r_height;
};
