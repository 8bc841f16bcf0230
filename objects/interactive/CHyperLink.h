// The hyperlink of a frame (kind 17): a captioned button with six mouse
// events that carry the player's actions. Like the shapes it is a widget that
// is never shown; it paints into the holder's pixmap and edits its geometry
// through the holder's forwarded mouse events.
#pragma once

#include "canvas/records/ObjectRecords.h"
#include "objects/draw/BoxObject.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class InteractiveHost;
class QPaintDevice;
class VLImageHolder;
struct HolderKindMakers;

class CHyperLink : public BoxObject {
    Q_OBJECT

  public:
    static constexpr int TOOLTIP_LENGTH = 20;
    static constexpr int CAPTION_LIMIT = 254;
    static constexpr int EVENT_COUNT = sHyperLink::EVENT_COUNT;
    static constexpr const char* KIND_WORD = "Hyperlink";

    // A new hyperlink at a tool press; number is the kind's raised counter.
    CHyperLink(VLImageHolder* holder, QPaintDevice* device, int number);
    // A pasted hyperlink: the record moved by offset, with a new name.
    CHyperLink(VLImageHolder* holder, const NVAllObjects& record, int number, QPoint offset);
    // The hyperlink of a stored record; keeps the stored name.
    CHyperLink(VLImageHolder* holder, sHyperLink payload);
    ~CHyperLink() override;

    // The resource uses a paste reports, in order.
    static std::vector<uint32_t> pasteUses(const sHyperLink& link);

    // The holder's row for kind 17.
    static HolderKindMakers holderKindMakers();

    void draw(_XDisplay* display, _XGC* gc, unsigned long& drawable) override;
    void updatePosition(int dx, int dy) override;
    const char* getObjectName() const override;
    void* getObjectStructure() override;
    int getORResult(const NVAllObjects& record) override;
    void repaintItem() override;

    virtual void addMyPropEntrys();

    // ---- events ----
    // Longest texts an event keeps, in characters.
    static constexpr int PATH_LIMIT = 259;
    static constexpr int ERROR_LIMIT = 255;
    static constexpr int MESSAGE_LIMIT = 257;
    static const QStringList& eventNames();
    void addEventPropEntrys(int event) override;
    void setEventProperty(int event) override;
    // Stores the named row of event `event`; what setEventProperty does for
    // the row selected in the Events list.
    Q_INVOKABLE void applyEventProperty(int event, const QString& row);
    // Row lookups of click events and of pointer events: value text (empty
    // when absent) and value identifier (0).
    QString PropHypEventStr(int event, const QString& name);
    int PropHypEventValueId(int event, const QString& name);
    QString PropEventStr(int event, const QString& name);
    int PropEventValueId(int event, const QString& name);

    // Applies the named row; what repaintItem does for the selected row.
    Q_INVOKABLE void applyProperty(const QString& row);

    const sHyperLink& payload() const { return *m_record.get<sHyperLink>(); }
    sHyperLink& payload() { return *m_record.get<sHyperLink>(); }

    // Display words by code.
    static const QStringList& attributeWords();
    static const QStringList& alignWords(); // code 1 written "Centre"
    static const QStringList& buttonStyleWords();
    // The "Font" row's text of a font.
    static QString fontText(const NVFont& font);
    // The X font name pattern of a font.
    static QString getFontString(const NVFont& font);

    // Paints a payload into a drawable as draw() does.
    static void paint(_XDisplay* display, _XGC* gc, unsigned long drawable, const sHyperLink& link);

  signals:
    void signalEventNo(int);
    void signalDeleteIDFromUseArray(unsigned long);
    void signalAddIDOnCopy(unsigned long);
    void signalResetCombo();

  public slots:
    void slotFontSelected(QFont& font) override;
    void slotForEvents(int event);
    void slotEnterEventItems(QWidget* page) override;

  protected:
    void setName(const QString& name) override;
    BoxDrag::Edges edges() override;
    // A press tells the editors the box as it was; a move keeps the arrow.
    void geometryAtPress(const QRect& before) override;
    bool sizeAllInside() const override { return false; }

  private:
    void common();
    void setRows();
    void emitGeometry();
    QString resourceName(uint32_t id);
    QString gotoWord(int32_t code) const;
    void storeDialog(sHyperLinkEvent& e, bool error);
    void loadMessageRecords(const sHyperLinkEvent& e);

    InteractiveHost* m_host = nullptr; // not owned
};
