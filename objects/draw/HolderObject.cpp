#include "objects/draw/HolderObject.h"
#include "objects/draw/StoredRecordHeader.h"

#include "canvas/VLImageHolder.h"
#include "canvas/VelmoraView.h"
#include "canvas/records/StoredText.h"
#include "objects/draw/SelectionHandles.h"
#include "properties/EditPropertyBase.h"
#include "properties/EditPropertyBox.h"

#include <QComboBox>

#include <X11/Xlib.h>

HolderObject::HolderObject(VLImageHolder* holder, QPaintDevice* device)
    : DrawTools(nullptr, nullptr), m_pPaintDevice(device), m_pImageHolder(holder) {}

HolderObject::~HolderObject() = default;

int HolderObject::getIndex() const {
    return m_nIndex;
}

QPoint HolderObject::getPastingPosition() const {
    return m_ptPasting;
}

bool HolderObject::getAllObjectStructure(NVAllObjects* target) {
    return copyRecordKeepingId(m_record, target);
}

QString HolderObject::Prop2Str(const QString& name) {
    return getEditPropertyBase()->getPropValue(name);
}

int HolderObject::rowNumber(const QString& text) {
    return text.trimmed().toInt();
}

std::string HolderObject::nameField(const QString& name) {
    std::string s = toStoredText(name);
    if (s.size() > size_t(NAME_FIELD - 1))
        s.resize(size_t(NAME_FIELD - 1));
    return s;
}

void HolderObject::neutralGC(Display* d, GC gc) {
    XGCValues v{};
    v.foreground = 0;
    v.background = 1;
    v.line_width = 0;
    v.line_style = LineSolid;
    v.cap_style = CapButt;
    v.join_style = JoinMiter;
    v.fill_style = FillSolid;
    XChangeGC(
        d, gc,
        GCForeground | GCBackground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle | GCFillStyle, &v);
}

// `edges` is QRect(QPoint(left, top), QPoint(right, bottom)): its right()
// and bottom() are the edges as given.
void HolderObject::fillRoundedBox(Display* d, unsigned long drawable, GC gc, const QRect& edges, int dia) {
    const int left = edges.left(), top = edges.top(), right = edges.right(), bottom = edges.bottom();
    const int w = right - left, h = bottom - top, r = dia / 2;
    const unsigned ud = unsigned(dia);
    XFillArc(d, drawable, gc, left, top, ud, ud, 90 * 64, 90 * 64);
    XFillArc(d, drawable, gc, left, bottom - dia, ud, ud, 180 * 64, 90 * 64);
    XFillArc(d, drawable, gc, right - dia, bottom - dia, ud, ud, 270 * 64, 90 * 64);
    XFillArc(d, drawable, gc, right - dia, top, ud, ud, 0, 90 * 64);
    if (h - dia > 0)
        XFillRectangle(d, drawable, gc, left, top + r, unsigned(r), unsigned(h - dia + 1));
    if (w - dia > 0)
        XFillRectangle(d, drawable, gc, left + r, top, unsigned(w - dia + 1), unsigned(h + 1));
    if (h - dia > 0)
        XFillRectangle(d, drawable, gc, right - r, top + r, unsigned(r), unsigned(h - dia + 1));
}

void HolderObject::drawRoundedBox(Display* d, unsigned long drawable, GC gc, const QRect& edges, int dia) {
    const int left = edges.left(), top = edges.top(), right = edges.right(), bottom = edges.bottom();
    const int r = dia / 2;
    const unsigned ud = unsigned(dia);
    XDrawArc(d, drawable, gc, left, top, ud, ud, 90 * 64, 90 * 64);
    XDrawLine(d, drawable, gc, left, top + r, left, bottom - r + 1);
    XDrawArc(d, drawable, gc, left, bottom - dia, ud, ud, 180 * 64, 90 * 64);
    XDrawLine(d, drawable, gc, left + r, bottom, right - r + 1, bottom);
    XDrawArc(d, drawable, gc, right - dia, bottom - dia, ud, ud, 270 * 64, 90 * 64);
    XDrawLine(d, drawable, gc, right, bottom - r, right, top + r - 1);
    XDrawArc(d, drawable, gc, right - dia, top, ud, ud, 0, 90 * 64);
    XDrawLine(d, drawable, gc, right - r, top, left + r - 1, top);
}

void HolderObject::takeHolderContext() {
    if (!m_pImageHolder)
        return;
    m_pImageHolder->initGC();
    const VLImageHolder::DrawTarget target = m_pImageHolder->drawTarget();
    m_pDisplay = target.display;
    m_gcXor = target.xorGC;
    m_window = target.window;
}

unsigned long HolderObject::bandWindow() const {
    if (m_pImageHolder && m_pImageHolder->drawTarget().window)
        return m_pImageHolder->drawTarget().window;
    return m_window;
}

bool HolderObject::editingDisabled() const {
    return m_pImageHolder && m_pImageHolder->checkFrameStatus();
}

QSize HolderObject::screenSize() const {
    return SelectionHandles::screenSizeOf(m_pDisplay);
}

void HolderObject::appendToChooser(const QString& name) {
    if (!m_pImageHolder || !m_pImageHolder->getVelmoraView())
        return;
    if (EditPropertyBox* box = m_pImageHolder->getVelmoraView()->_get_editprop_box())
        box->objectChooser->addItem(name);
}

int HolderObject::lastChooserEntry() const {
    if (!m_pImageHolder || !m_pImageHolder->getVelmoraView())
        return m_nIndex;
    EditPropertyBox* box = m_pImageHolder->getVelmoraView()->_get_editprop_box();
    return box ? box->objectChooser->count() - 1 : m_nIndex;
}

void HolderObject::applyNameRow() {
    EditPropertyBase* p = getEditPropertyBase();
    const QString name = Prop2Str("Name");
    if (name.length() > NAME_LIMIT)
        return;
    QString applied = name.trimmed();
    if (applied.isEmpty())
        applied = m_strOriginalName;
    setName(applied);
    p->setProp_Value("Name", applied);
}

void HolderObject::redrawInHolder() {
    if (!m_pImageHolder)
        return;
    m_pImageHolder->drawContents();
    m_pImageHolder->setCurrentObject(m_pImageHolder->getSelectedItem());
}
