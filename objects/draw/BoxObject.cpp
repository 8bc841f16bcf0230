#include "objects/draw/BoxObject.h"

#include "objects/draw/SelectionHandles.h"
#include "properties/EditPropertyBase.h"

#include <algorithm>
#include <cstdlib>

int BoxObject::x_point = 0;
int BoxObject::y_point = 0;
int BoxObject::r_width = 0;
int BoxObject::r_height = 0;

BoxObject::~BoxObject() = default;

void BoxObject::makeRect(QPoint a, QPoint b, QRect& r) {
    BoxDrag::makeRect(a, b, r);
}

QRect BoxObject::area() const {
    // Edges in either order: a stored record may hold them reversed.
    const BoxDrag::Edges e = const_cast<BoxObject*>(this)->edges();
    return QRect(std::min(e.left, e.right), std::min(e.top, e.bottom), std::abs(e.right - e.left),
                 std::abs(e.bottom - e.top));
}

bool BoxObject::select(QPoint p) {
    return area().contains(p);
}

void BoxObject::select() {}

void BoxObject::select(_XDisplay* display, _XGC* gc, unsigned long& drawable) {
    const BoxDrag::Edges e = edges();
    SelectionHandles::EditItemsPaintRects(display, gc, drawable, e.left, e.top, e.right - e.left,
                                          e.bottom - e.top);
    m_nOutlineCount = 0;
}

QRegion BoxObject::getRegion() {
    return QRegion(area());
}

bool BoxObject::keepWithinVLI() {
    const BoxDrag::Edges e = edges();
    return e.right != e.left && e.bottom != e.top;
}

void BoxObject::setPastingPosition() {
    const BoxDrag::Edges e = edges();
    m_ptPasting = QPoint(e.left, e.top);
}

void BoxObject::restoreGeometry(QRect r) {
    const BoxDrag::Edges e = edges();
    e.left = r.x();
    e.top = r.y();
    e.right = r.x() + r.width();
    e.bottom = r.y() + r.height();
}

void BoxObject::setGeometryEntrys(int* x, int* y, int* width, int* height) {
    const BoxDrag::Edges e = edges();
    if (x)
        *x = e.left;
    if (y)
        *y = e.top;
    if (width)
        *width = std::abs(e.right - e.left);
    if (height)
        *height = std::abs(e.bottom - e.top);
}

BoxDrag::Surface BoxObject::bandSurface() const {
    return {m_pDisplay, m_gcXor, bandWindow()};
}

void BoxObject::addNameAndGeometryRows(EditPropertyBase* p, const QString& defaultName) {
    const QString geometry = QStringLiteral("Geometry");
    p->addProp("Name", "", QStringLiteral("General"), 1, defaultName, 0);
    p->addProp("Left", "", geometry, 27, "", 0);
    p->addProp("Top", "", geometry, 28, "", 0);
    p->addProp("Width", "", geometry, 29, "", 0);
    p->addProp("Height", "", geometry, 30, "", 0);
}

void BoxObject::setGeometryRows() {
    EditPropertyBase* p = getEditPropertyBase();
    const BoxDrag::Edges e = edges();
    p->setProp_Value("Left", QString::number(e.left));
    p->setProp_Value("Top", QString::number(e.top));
    p->setProp_Value("Width", QString::number(std::abs(e.right - e.left)));
    p->setProp_Value("Height", QString::number(std::abs(e.bottom - e.top)));
}

void BoxObject::moveBox(int dx, int dy, int outlineWidth, int outlineHeight) {
    const BoxDrag::Edges e = edges();
    if (m_nOutlineCount == 0)
        ++m_nOutlineCount;
    else
        SelectionHandles::drawXorBand(m_pDisplay, m_gcXor, bandWindow(),
                                      {m_rcOutline[0], m_rcOutline[1], m_rcOutline[2], m_rcOutline[3]});
    const SelectionHandles::Box outline{e.left + dx, e.top + dy, outlineWidth, outlineHeight};
    SelectionHandles::drawXorBand(m_pDisplay, m_gcXor, bandWindow(), outline);
    m_rcOutline = {outline.x, outline.y, outline.w, outline.h};
    e.left += dx;
    e.right += dx;
    e.top += dy;
    e.bottom += dy;
}

void BoxObject::mousePressEvent(QMouseEvent* event) {
    if (editingDisabled())
        return;
    const BoxDrag::Edges e = edges();
    const QRect before(e.left, e.top, e.right - e.left, e.bottom - e.top);
    m_drag.press(event, edges(), currentlySelectedObject != SELECTION, m_pImageHolder, getRegion());
    geometryAtPress(before);
}

void BoxObject::mouseMoveEvent(QMouseEvent* event) {
    if (editingDisabled())
        return;
    m_nOutlineCount = 0;
    if (currentlySelectedObject != SELECTION)
        m_drag.drawStep(event, edges(), bandSurface(), {x_point, y_point, r_width, r_height});
    else
        m_drag.selectStep(event, edges(), bandSurface(), m_pImageHolder, screenSize(), sizeAllInside());
}

void BoxObject::mouseReleaseEvent(QMouseEvent* event) {
    if (editingDisabled())
        return;
    m_drag.release(event, edges(), currentlySelectedObject != SELECTION, m_pImageHolder);
    setGeometryRows();
    geometryAtRelease();
}
