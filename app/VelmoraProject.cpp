// The main window's project: view and canvas, frame loading, the navigation
// bar, recording, the frame table and the file commands.
#include "app/Velmora.h"
#include "store/AllocationPhase.h"
#include "store/Diagnostics.h"

#include "app/AppImages.h"
#include "app/CSoundClip.h"
#include "app/FrameGradientStep.h"
#include "app/HolderObjectKinds.h"
#include "app/MenuIds.h"
#include "app/OutputFileServices.h"
#include "app/PaintRoom.h"
#include "app/PaintThreads.h"
#include "app/ProgressPacer.h"
#include "app/SessionFiles.h"
#include "app/VelmoraHosts.h"
#include "canvas/DrawTools.h"
#include "canvas/FrameLoader.h"
#include "canvas/VLCanvas.h"
#include "canvas/VLImageHolder.h"
#include "canvas/VelmoraDoc.h"
#include "canvas/VelmoraView.h"
#include "canvas/strip/FrameDetails.h"
#include "canvas/strip/NVNavigationBar.h"
#include "canvas/strip/NavigationBarBase.h"
#include "canvas/strip/ScrollNavigationBar.h"
#include "capture/NVCap.h"
#include "media/CResourceEditor.h"
#include "media/ResourceUseTable.h"
#include "media/SoundWorkingFile.h"
#include "objects/draw/CColorBar.h"
#include "objects/draw/CGradientFillSetUp.h"
#include "objects/interactive/CFrameObject.h"
#include "properties/EditPropertyBox.h"
#include "properties/GradientDialogMaker.h"
#include "properties/editors/PropertyLviResourceEditorFile.h"
#include "properties/editors/ValidationError.h"
#include "record/CaptureSettings.h"
#include "record/NVBufferManager.h"
#include "record/NVEventFilter.h"
#include "record/machineprofile.h"
#include "store/FrameTable.h"
#include "store/RegularFile.h"
#include "store/ScratchFile.h"
#include "store/VlmFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcProject, "velmora.app.project", QtWarningMsg)

using namespace menuid;

namespace {

// One progress step of a long command: every value reaches the bar (and its
// valueChanged), but the bar repaints and events pass only at the pacer's pace.
// `paints` is called before a step that repaints or lets events through.
void pacedStep(QProgressBar* bar, ProgressPacer& pacer, int value, const std::function<void()>& paints = {}) {
    const ProgressPacer::Step step = pacer.step(value, ProgressPacer::Clock::now());
    if ((step.setValue || step.letEvents) && paints)
        paints();
    if (!step.setValue)
        bar->setUpdatesEnabled(false); // no repaint within setValue
    bar->setValue(value);
    if (!step.setValue)
        bar->setUpdatesEnabled(true); // repainted at the next event pass
    if (step.letEvents)
        QApplication::processEvents();
    pacer.done(step, ProgressPacer::Clock::now());
}

// What the author can do about a working frame file another copy holds.
const char* const kHeldAdvice = "End that project in the other copy of velmora, or open another file.";

ProgressPacer progressPacer(uint32_t steps) {
    return ProgressPacer(int(steps), std::chrono::milliseconds(30), std::chrono::milliseconds(10));
}

// A message box's own text, and the cause of the failure on a second line.
QString withCause(const QString& text, const std::string& cause) {
    return cause.empty() ? text : text + "\n" + QString::fromLocal8Bit(cause.c_str());
}

// The box of a recording stopped at its size limit. The author is most likely
// still typing into the recorded program: the box comes up without the
// keyboard focus and without a default button, and waits, not modal, until
// it is answered with the mouse or given the focus.
void showSizeLimitBox(QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Information, "Velmora 1.0",
                                "The recording has reached its size limit and was stopped.\nEvery frame "
                                "recorded until then is kept.",
                                QMessageBox::NoButton, parent);
    box->setObjectName("sizeLimitBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    QPushButton* ok = box->addButton("OK", QMessageBox::AcceptRole);
    ok->setAutoDefault(false);
    ok->setDefault(false);
    box->show();
}

} // namespace

// ---- Construction -----------------------------------------------------------

VLImageHolder* Velmora::imageHolder() const {
    return m_view && m_view->_get_vlCanvas() ? m_view->_get_vlCanvas()->get_image_holder() : nullptr;
}

NavigationBarBase* Velmora::frameStrip() const {
    return m_pNavigationBar ? m_pNavigationBar->getScrollNavigationBar()->get_navbase() : nullptr;
}

void Velmora::initDoc() {
    m_doc = new VelmoraDoc();
}

void Velmora::initView() {
    m_view = new VelmoraView(this, m_doc);
    setCentralWidget(m_view);
    // It only logs; the view owns it.
    auto* filter = new NVEventFilter();
    filter->setParent(m_view);
    m_view->installEventFilter(filter);
    m_frameLoader = std::make_unique<FrameLoader>(m_view->_get_vlCanvas());
}

void Velmora::initProject() {
    installHolderObjectKinds();
    GradientDialogMaker::install(
        [](QWidget* parent) -> QDialog* { return new CGradientFillSetUp(parent, nullptr); });
    m_pResourceEditor = std::make_unique<CResourceEditor>(this, "ResourceEditor", true);
    // A resource row's "..." runs a library dialog of its own, made only then.
    PropertyLviResourceEditorFile::setResourceDialog(
        [](QWidget* parent, int category, uint32_t) -> std::optional<PropertyLviResourceEditorFile::Choice> {
            CResourceEditor dialog(parent ? parent->window() : nullptr, "ResourceEditor", true);
            std::optional<PropertyLviResourceEditorFile::Choice> choice;
            QObject::connect(&dialog, &CResourceEditor::OkButtonSignal,
                             [&choice](const QString& path, unsigned long id) {
                                 choice = PropertyLviResourceEditorFile::Choice{path, uint32_t(id)};
                             });
            dialog.ShowResourceEditor(category);
            return choice;
        });
    DrawTools::setMediaLibrary(m_pResourceEditor.get());
    ValidationError::setSharedLibrary(dynamic_cast<CResourceEditor*>(m_pResourceEditor.get()));
    initDoc();
    initView();
    VLImageHolder* holder = imageHolder();
    holder->setPlaybackRecords(&m_project.m_vPlayBackFrameInfo);
    m_interactiveHost = std::make_unique<VelmoraInteractiveHost>(this, holder);
    InteractiveHost::setCurrent(m_interactiveHost.get());
    m_frameTable = std::make_unique<FrameTable>(m_project, m_frameLoader->store(), m_frameRect, holder);
    m_recording = std::make_unique<RecordingSession>(m_project);
    // The hook runs on the action thread, as the signal's direct connection says.
    connect(this, &Velmora::signalHook, this, &Velmora::slotHook, Qt::DirectConnection);
    m_recording->onAction = [this](SActionType* action) { emit signalHook(action); };

    setMinFramesFromScreenWidth(m_screenWidth);
    createNavigationBar();

    connect(holder, &VLImageHolder::signalMouseMovePositions, this, &Velmora::slotMouseMovePositions);
    connect(holder, &VLImageHolder::signalEnableCutCopy, this, &Velmora::slotEnableCutCopy);
    connect(holder, &VLImageHolder::signalDisableCutCopy, this, &Velmora::slotDisableCutCopy);
    connect(holder, &VLImageHolder::signalEnablePaste, this, &Velmora::slotEnablePaste);
    connect(holder, &VLImageHolder::signalDisablePaste, this, &Velmora::slotDisablePaste);
    connect(holder, &VLImageHolder::signalEnableSelectAll, this, &Velmora::slotEnableSelectAll);
    connect(holder, &VLImageHolder::signalDisableSelectAll, this, &Velmora::slotDisableSelectAll);
    connect(this, &Velmora::signal_draw_object, holder, &VLImageHolder::slot_select_draw_object);
    connect(this, &Velmora::signalFrameStatus, holder, &VLImageHolder::slotCheckFrameStatus);
    connect(this, &Velmora::signalSelectAllObjects, holder, &VLImageHolder::slotSelectAllObjects);
    connect(this, &Velmora::signalCutCopyObjects, holder, &VLImageHolder::slotCutCopyObjects);
    connect(this, &Velmora::signalPasteObjects, holder, &VLImageHolder::slotPasteObjects);
    connect(this, &Velmora::signalUndoDeletion, holder, &VLImageHolder::slotUndoAction);
    MediaLibraryInterface* media = m_pResourceEditor.get();
    // A deleted object's resource loses its use, and is free once none is left.
    connect(holder, &VLImageHolder::signalReduceIDOnDelete, this,
            [media](unsigned long id) { media->SlotDeleteIDFromUseArray(id); });
    connect(holder, &VLImageHolder::signalAddIDOnCopy, this,
            [media](unsigned long id) { media->slotAddIDOnCopy(id); });
    // The undo of a deletion toggles the frames it marked, strip and table together.
    connect(holder, &VLImageHolder::signalUnDeleteFrames, this,
            [this](int first, int last) { frameStrip()->toggleFrameDeletion(first, last); });
    connect(holder, &VLImageHolder::signalEnableUndo, this, &Velmora::slotEnableUndo);
    // The holder hands the author back the selection tool.
    connect(holder, &VLImageHolder::signal_select_region, this, &Velmora::slotDrawToolsSelect);
    connect(holder, &VLImageHolder::signalDisableUndo, this, &Velmora::slotDisableUndo);
    // The canvas's own X connection is gone: told once, after the command under way.
    connect(holder, &VLImageHolder::signalFrameViewLost, this, [this] {
        boxAfterThisCommand("The frame view lost its connection to the X server: frames can no longer be "
                            "shown.\nMake and Exit still work: make the output file to keep your work.");
    });
    if (m_pColorBar) {
        connect(m_pColorBar, &CColorBar::foreColorChanged, holder, [holder](const QColor& c) {
            QColor color = c;
            holder->changedForeColor(color);
        });
        connect(m_pColorBar, &CColorBar::backColorChanged, holder, [holder](const QColor& c) {
            QColor color = c;
            holder->changedBackColor(color);
        });
    }

    setBuilderSplash();
}

QWidget* Velmora::navigationDock() const {
    return m_pNavigationBar ? m_pNavigationBar->parentWidget() : nullptr;
}

void Velmora::createNavigationBar() {
    VLImageHolder* holder = imageHolder();
    m_pNavigationBar = new NVNavigationBar(this, 0, 0, false, 0);
    m_pNavigationBar->setMinimumSize(500, 70);
    m_pNavigationBar->setMaximumHeight(70);
    NVNavigationBar::setFocusTarget(this);
    auto* dock = new QDockWidget(this);
    dock->setObjectName("NavigationBar");
    dock->setWidget(m_pNavigationBar);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::TopDockWidgetArea, dock);
    // The window settings, read before the bar was built, may have hidden it.
    dock->setVisible(isItemChecked(VIEW_NAVIGATION_BAR));

    NavigationBarBase* strip = frameStrip();
    ScrollNavigationBar* scroll = m_pNavigationBar->getScrollNavigationBar();
    m_stripHost = std::make_unique<VelmoraStripHost>(this);
    strip->setHost(m_stripHost.get());

    // Frame display first, then the holder's frame change.
    connect(strip, &NavigationBarBase::signal_current_frame_is, this, &Velmora::slotLoadFrame);
    connect(strip, &NavigationBarBase::signal_current_frame_is, holder,
            &VLImageHolder::slot_get_current_frame);
    connect(strip, &NavigationBarBase::signalCurrentFrameStatus, this, &Velmora::slotCheckCurrentFrameStatus);
    connect(strip, &NavigationBarBase::signal_on_delete_frame, this, &Velmora::slotDeleteFrame);
    connect(strip, &NavigationBarBase::signal_on_delete_frame, holder,
            qOverload<int, int>(&VLImageHolder::slotPushFrameDeletion));
    connect(strip, &NavigationBarBase::signal_on_undelete_frame, holder,
            &VLImageHolder::slotPushFrameUnDeletion);
    connect(strip, &NavigationBarBase::signal_on_paste_frames, this, &Velmora::slotPasteFrames);
    connect(strip, &NavigationBarBase::signal_on_paste_after_cut, this, &Velmora::slotPasteAfterCut);
    connect(strip, &NavigationBarBase::signal_on_append_frame, this, &Velmora::slotEditAppendFrames);
    connect(strip, &NavigationBarBase::signal_on_insert_frame, this, [this](int) { slotEditInsertFrames(); });
    connect(holder, &VLImageHolder::signalDeleteFrame, strip, &NavigationBarBase::slot_manage_menu);
    connect(holder, &VLImageHolder::signalUnDeleteFrame, strip, &NavigationBarBase::slot_manage_menu);
    connect(this, &Velmora::SoundFrameDeleteSignal, strip, &NavigationBarBase::slotSoundDeletedFromFrame);
    connect(strip, &NavigationBarBase::signal_current_frame_is, m_pSoundClip, &CSoundClip::slotcurrentframe);

    // The frame accelerators, in table order.
    using Target = std::function<void()>;
    const Target targets[] = {
        [scroll] { scroll->slot_clicked_on_pre_frame_button(); },
        [scroll] { scroll->slot_clicked_on_next_frame_button(); },
        [strip] { strip->slot_set_selected_frames_to_right(); },
        [strip] { strip->slot_set_selected_frames_to_left(); },
        [strip] { strip->slot_select_all_frames(); },
        [strip] { strip->slot_select_all_ua_frames(); },
        [strip] { strip->slotCopyFrames(); },
        [strip] { strip->slotCutFrames(); },
        [strip] { strip->slotPasteFrames(); },
    };
    for (size_t i = 0; i < m_frameAccelerators.size() && i < std::size(targets); ++i)
        connect(m_frameAccelerators[i], &QShortcut::activated, this, targets[i]);
}

// ---- Frame loading ------------------------------------------------------------

int Velmora::setBuilderSplash() {
    return m_frameLoader ? m_frameLoader->setBuilderSplash(m_screenWidth, m_screenHeight, m_depth) : 0;
}

void Velmora::fillFrameColor(unsigned long pixel, QColor from, QColor to, int type, int angle,
                             bool gradient) {
    if (!m_frameLoader)
        return;
    const bool filled = gradient
                            ? m_frameLoader->fillFrameColor(pixel, frameGradientStep(from, to, type, angle))
                            : m_frameLoader->fillFrameColor(pixel);
    if (!filled)
        boxAfterThisCommand(QString::fromStdString(m_frameLoader->lastError()));
}

bool Velmora::refuseNewWorkingFile() {
    const std::string path = datfile::untitledPath(m_homeDir);
    QString why;
    if (regularfile::existsButNotRegular(path)) {
        why = "The working frame file is not a regular file:\n" + QString::fromLocal8Bit(path.c_str());
    } else {
        // Another running copy's project (an output file of this folder it
        // opened) is not started afresh under it.
        switch (m_files.holdNew()) {
        case WorkingFileLock::Take::TAKEN:
        case WorkingFileLock::Take::UNLOCKED:
            return false;
        case WorkingFileLock::Take::HELD:
            why = "The working frame file is in use by another running copy of velmora:\n" +
                  QString::fromLocal8Bit(path.c_str()) + "\n" + kHeldAdvice;
            break;
        case WorkingFileLock::Take::FAILED:
            why = withCause("The working frame file cannot be held:", m_files.error());
            break;
        }
    }
    VL_ErrMessage(why);
    showReady();
    return true;
}

void Velmora::letGoOfNewWorkingFile() {
    if (!m_files.abandonNew())
        diag::print("cannot remove %s: %s\n", m_files.workingPath().c_str(), std::strerror(errno));
}

int Velmora::initEditingFrames() {
    FrameGeometry g{uint32_t(m_screenWidth), uint32_t(m_screenHeight), uint32_t(m_screenBytesPerPixel), 0};
    tellOfReplacedWorkingFile();
    if (!m_frameLoader->initEditingFrames(m_files.workingPath(), g, m_files.hold())) {
        VL_ErrMessage(QString::fromStdString(m_frameLoader->lastError()));
        return 1;
    }
    return 0;
}

void Velmora::tellOfReplacedWorkingFile() {
    if (!m_files.replacedUntold())
        return;
    const std::string& path = m_files.workingPath();
    // What is behind the name, as the hold follows a link.
    const bool removed = !FileIdentity::behind(path);
    const char* what = removed ? "removed" : "replaced";
    diag::print("Another program %s the working frame file %s\n", what, path.c_str());
    QString text = QString("Another program %1 the working frame file\n%2\n"
                           "Your frames are kept in the file velmora holds, and Make writes them "
                           "all into the output file.")
                       .arg(what, QString::fromLocal8Bit(path.c_str()));
    if (!removed)
        text += " A file now at that name is left as it is.";
    // Shown at once: a box queued now would come up inside the make, which
    // lets events through.
    VL_ErrMessage(text);
}

void Velmora::rebuildStrip(bool fromOpen) {
    NavigationBarBase* strip = frameStrip();
    std::vector<int> list(m_project.m_vUserActionFrames.begin(), m_project.m_vUserActionFrames.end());
    strip->reset_frame_details(0, 0, nullptr);
    m_pNavigationBar->getScrollNavigationBar()->scrollToStart();
    if (fromOpen)
        strip->resetFrameDetailsOnFileOpen(int(m_project.m_dwFrameCount), int(list.size()), list.data());
    else
        strip->reset_frame_details(int(m_project.m_dwFrameCount), int(list.size()), list.data());
    m_pNavigationBar->getScrollNavigationBar()->resetResize(int(m_project.m_dwFrameCount), true);
}

void Velmora::addFrameName() {
    m_frameTable->addFrameName();
}

// ---- Recording ------------------------------------------------------------------

void Velmora::createRecordBar() {
    delete m_pRecordBar;
    m_pRecordBar = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    m_pRecordBar->setFocusPolicy(Qt::StrongFocus);
    auto* stop = new QPushButton(m_pRecordBar);
    stop->setGeometry(0, 1, 20, 20);
    stop->setToolTip("Stop");
    stop->setIcon(QPixmap("startButton.xpm"));
    auto* pause = new QPushButton(m_pRecordBar);
    pause->setGeometry(21, 1, 20, 20);
    pause->setToolTip("Pause");
    m_pausePixmap = QPixmap(resum_xpm);
    m_resumePixmap = QPixmap("pauseButton.xpm");
    pause->setIcon(m_pausePixmap);
    m_pStopButton = stop;
    m_pPauseButton = pause;
    m_pRecordBar->setGeometry(m_screenWidth - 40, m_screenHeight - 60, 40, 20);
    connect(stop, &QPushButton::clicked, this, &Velmora::slotBackToNormal);
    connect(pause, &QPushButton::clicked, this, &Velmora::slotWait);
    m_pRecordBar->show();
    m_pRecordBar->setFocus();
}

void Velmora::slotRecordStartRecord() {
    if (m_bRecording || m_longWork.locked())
        return;
    // Looked at before the working file is made: a refused start leaves none.
    const int64_t free = m_pMachineProfile->getFreeDiskSpace(m_homeDir.c_str());
    if (free <= 24) {
        VL_ErrMessage(
            "Not enough free space to start Recording\nPlease make sure you have minimum 25 MB free");
        return;
    }
    if (refuseNewWorkingFile())
        return;
    diag::print("------------%ld\n", long(free));
    showProgress("Starts Recording  a live session of computer desktop activity...");
    m_bNoRecordExtension = !ActionRecorder::extensionPresent();
    if (m_bNoRecordExtension) {
        QMessageBox box(
            QMessageBox::Critical, "Velmora 1.0",
            "Record Extension not present. Validation will not be Captured.\nx Please edit "
            "/etc/X11/XF86Config and add the line Load \"record\" below the line Section \"Module\"",
            QMessageBox::Ok, this);
        box.exec();
    }
    // The box of an earlier stop at the limit is not to be recorded.
    for (QMessageBox* box : findChildren<QMessageBox*>("sizeLimitBox", Qt::FindDirectChildrenOnly))
        box->close();
    hide();
    createRecordBar();

    setBuilderCaption();
    m_recording->state().m_bUserActionsOnly = m_bUserActionsOnly;
    m_recording->state().m_bActionCaptureSuspended = m_bActionCaptureSuspended;
    const auto started = m_recording->start(m_files.workingPath(), !m_bNoRecordExtension);
    if (started != RecordingSession::START_OK) {
        letGoOfNewWorkingFile();
        if (started == RecordingSession::START_NO_MEMORY) {
            diag::print("exiting...\n");
            exit(1);
        }
        delete m_pRecordBar;
        m_pRecordBar = nullptr;
        show();
        const std::string cause = m_recording->writerError();
        VL_ErrMessage(started == RecordingSession::START_FILE_FAILED
                          ? withCause("The working frame file cannot be created:",
                                      cause.empty() ? m_files.workingPath() : cause)
                          : QString("The screen cannot be captured."));
        showReady();
        return;
    }
    m_bRecording = true;
    m_files.startedNew();
    m_screenBytesPerPixel = m_recording->bytesPerPixel();
    m_screenRowBytes = m_recording->rowBytes();
    m_captureRect = SRect{0, 0, m_screenWidth - 1, m_screenHeight - 1};
    m_pRecordTimer->start(1000 / std::max(1, m_frameRate));
    m_pCaptureSettings->setCaptureControlsEnabled(false);
    showReady();
}

void Velmora::slotTimerTick() {
    if (!m_bRecording)
        return;
    switch (m_recording->tick()) {
    case RecordingSession::TICK_STOP:
        slotBackToNormal();
        return;
    default:
        break;
    }
    if (auto* pause = qobject_cast<QPushButton*>(m_pPauseButton))
        pause->setIcon(m_recording->paused() ? m_resumePixmap : m_pausePixmap);
}

void Velmora::slotWait() {
    if (!m_bRecording)
        return;
    m_recording->togglePause();
    if (auto* pause = qobject_cast<QPushButton*>(m_pPauseButton))
        pause->setIcon(m_recording->paused() ? m_resumePixmap : m_pausePixmap);
}

void Velmora::slotHook(void* action) {
    m_recording->slotHook(static_cast<SActionType*>(action));
}

int Velmora::slotBackToNormal() {
    if (!m_bRecording || m_recording->paused())
        return 0;
    m_bRecording = false;
    m_pRecordTimer->stop();
    const int written = m_recording->stop();
    const RecordingSession::Failure failure = m_recording->failure();

    initEditingFrames();
    slotEnableTool();
    enableObjects();
    slotEnableMenu();
    if (m_pRecordBar)
        m_pRecordBar->hide();

    VLImageHolder* holder = imageHolder();
    holder->get_no_frames(int(m_project.m_dwFrameCount));
    rebuildStrip(false);
    if (m_project.m_vUserActionFrames.empty())
        setItemEnabled(EDIT_SELECT_UA_FRAMES, false);
    diag::print("m_dwUserActionFrame == %u\n", m_project.m_dwUserActionFrame);
    diag::print("m_dwFrameCount == %u\n", m_project.m_dwFrameCount);
    diag::print("dwFrameCount == %u\n", m_recording->captureCount());
    holder->getMouseActionFrames(m_project.m_vPlayBackFrameInfo);
    addFrameName();
    // A stop at the limit comes while the author types into the recorded
    // program: the window comes back without taking the keyboard (on a
    // window made before, the attribute takes effect through its handle).
    const bool atLimit = failure == RecordingSession::FAIL_LIMIT;
    auto withoutActivating = [this](bool on) {
        setAttribute(Qt::WA_ShowWithoutActivating, on);
        if (QWindow* handle = windowHandle())
            handle->setProperty("_q_showWithoutActivating", on);
    };
    if (atLimit)
        withoutActivating(true);
    if (m_bFullScreen)
        showFullScreen();
    else
        showNormal();
    show();
    if (atLimit)
        withoutActivating(false);
    if (m_project.m_dwFrameCount > 0)
        frameStrip()->set_current_frame(1);

    if (atLimit)
        showSizeLimitBox(this);
    else if (failure == RecordingSession::FAIL_CAPTURE)
        VL_ErrMessage("The screen could no longer be captured: the recording was stopped.");
    else if (failure == RecordingSession::FAIL_WRITE || written != 0)
        VL_ErrMessage(
            withCause("The working frame file could not be written completely.", m_recording->writerError()));
    return 0;
}

// ---- Frame table -------------------------------------------------------------------

bool Velmora::initializeForFrameAddition() {
    NVCapInit init{SRect{0, 0, m_screenWidth - 1, m_screenHeight - 1}, 0, 0};
    if (NV_CapInit(&init) == NVCAP_OK && m_screenWidth > 0) {
        m_screenBytesPerPixel = init.bytesPerLine / m_screenWidth;
        m_screenRowBytes = m_screenBytesPerPixel * m_screenWidth;
    }
    NV_CleanUpCapture();
    if (refuseNewWorkingFile())
        return false;
    setBuilderCaption();
    // A writer that does not start fails the append that follows, which says so.
    if (m_pBufferManager->startBufferManager(m_files.workingPath().c_str(), DAT_FILE_SIZE_LIMIT,
                                             SRect{0, 0, m_screenWidth, m_screenHeight}) != 0) {
        letGoOfNewWorkingFile();
        return true;
    }
    m_files.startedNew();
    m_bFramesReady = true;
    initEditingFrames();
    return true;
}

void Velmora::slotEditAppendFrames() {
    if (m_longWork.locked())
        return;
    showProgress("Adds a blank frame at the end...");
    m_view->_get_editprop_box()->hide();
    if (m_project.m_dwFrameCount == 0 && !m_bFramesReady) {
        enableObjects();
        slotEnableTool();
        slotEnableMenu();
        m_project.m_vEditInfo.clear();
        m_project.m_vPlayBackFrameInfo.clear();
        if (!initializeForFrameAddition()) {
            // The project stays empty.
            disableObjects();
            slotDisableMenu();
            slotDisableTools();
            return;
        }
        qCDebug(lcProject, "initialized for Frame Addition");
    }
    if (!m_frameTable->appendFrame()) {
        VL_ErrMessage("The frame could not be added: the working frame file cannot be written.");
        showReady();
        return;
    }
    frameStrip()->resetFrameDetailsOnAppendFrame();
    m_pNavigationBar->getScrollNavigationBar()->resetResize(int(m_project.m_dwFrameCount), true);
    // The project's frames now fix the capture settings, until New or a Make.
    m_pCaptureSettings->setCaptureControlsEnabled(false);
    showReady();
}

void Velmora::slotEditInsertFrames() {
    if (m_longWork.locked())
        return;
    showProgress("Inserts a blank frame at the current position...");
    m_view->_get_editprop_box()->hide();
    if (m_project.m_dwFrameCount == 0) {
        slotEditAppendFrames();
        return;
    }
    if (!m_frameTable->insertFrame()) {
        VL_ErrMessage("The frame could not be inserted: the working frame file cannot be written.");
        showReady();
        return;
    }
    frameStrip()->resetFrameDetailsOnInsertFrame();
    m_pNavigationBar->getScrollNavigationBar()->resetResize(int(m_project.m_dwFrameCount), true);
    m_pCaptureSettings->setCaptureControlsEnabled(false);
    showReady();
}

void Velmora::slotDeleteFrame(int first, int last) {
    if (first < 0 || last < first)
        return;
    m_frameTable->toggleDeleted(uint32_t(first), uint32_t(last));
    changePurgeStatus(m_project.m_deletedCount > 0);
}

void Velmora::slotEditDeleteFrames() {
    showProgress("Marks the current frame as deleted...");
    frameStrip()->mark_frame_delete();
    showReady();
}

void Velmora::slotEditPurgeFrames() {
    showProgress("Permanently removes all deleted frames...");
    for (int i = int(m_project.m_dwFrameCount) - 1; i >= 0; --i)
        if (m_project.m_vEditInfo[size_t(i)].deletedFlag)
            m_frameTable->purgeFrame(uint32_t(i));
    frameStrip()->reset_frame_details(0, 0, nullptr);
    m_pNavigationBar->getScrollNavigationBar()->scrollToStart();
    if (m_project.m_dwFrameCount > 0) {
        rebuildStripAfterMove(true);
        if (m_project.m_vUserActionFrames.empty())
            setItemEnabled(EDIT_SELECT_UA_FRAMES, false);
    }
    // Frames added from now on get the default back colour again.
    CFrameObject::resetBackColor();
    changePurgeStatus(false);
    if (m_project.m_dwFrameCount == 0) {
        // The project keeps one blank frame.
        m_project.m_vUserActionFrames.clear();
        m_project.m_dwUserActionFrame = 0;
        setItemEnabled(EDIT_SELECT_UA_FRAMES, false);
        m_project.m_currentFrame = 0;
        if (m_frameTable->appendFrame()) {
            frameStrip()->resetFrameDetailsOnAppendFrame();
            m_pNavigationBar->getScrollNavigationBar()->resetResize(int(m_project.m_dwFrameCount), true);
        } else {
            VL_ErrMessage("The frame could not be added: the working frame file cannot be written.");
        }
    }
    showReady();
}

// The sound-or-action frames over the frames as they are now, kept as the
// project's list; the strip is rebuilt from it and the delete marks set again.
void Velmora::rebuildStripAfterMove(bool toFirst) {
    const std::vector<uint32_t> marked = m_frameTable->markedFrames();
    m_project.m_vUserActionFrames.assign(marked.begin(), marked.end());
    m_project.m_dwUserActionFrame = uint32_t(marked.size());
    std::vector<int> list(marked.begin(), marked.end());
    NavigationBarBase* strip = frameStrip();
    strip->resetFrameDetailsOnPasteFrame(int(m_project.m_dwFrameCount), int(list.size()), list.data(),
                                         toFirst);
    m_pNavigationBar->getScrollNavigationBar()->resetResize(int(m_project.m_dwFrameCount), true);
    for (uint32_t i = 0; i < m_project.m_dwFrameCount; ++i)
        if (m_project.m_vEditInfo[i].deletedFlag)
            strip->mark_frame_delete(int(i));
    // The rebuild chose the current frame before its mark was set again.
    const int current = strip->get_current_frame() - 1;
    if (current >= 0 && uint32_t(current) < m_project.m_dwFrameCount)
        slotCheckCurrentFrameStatus(m_project.m_vEditInfo[size_t(current)].deletedFlag != 0);
}

void Velmora::slotPasteFrames(int current, int first, int last) {
    if (first < 0 || last < first || current < 0)
        return;
    if (m_frameTable->copyRangeFrames(uint32_t(first), uint32_t(last), uint32_t(current)) <= 0)
        return;
    rebuildStripAfterMove(false);
}

void Velmora::slotPasteAfterCut(int current, int first, int last) {
    if (first < 0 || last < first || current < 0)
        return;
    // A paste into the cut range moves nothing: the place and the selection stay.
    if (first <= current && current <= last)
        return;
    if (!m_frameTable->cutPasteRangeFrames(uint32_t(first), uint32_t(last), uint32_t(current)))
        return;
    m_frameTable->fileHeaderWrite();
    rebuildStripAfterMove(false);
}

// ---- Output file ---------------------------------------------------------------------

int Velmora::makeBuilderVLM(const std::string& path, std::string* cause,
                            const std::optional<FileIdentity>& answered, std::unique_ptr<ScratchFile>* kept,
                            std::string* keptAnswered) {
    VLImageHolder* holder = imageHolder();
    // The frames are written between the progress steps: the bar is repainted
    // and events are let through only as often as the eye and the hand need.
    ProgressPacer pacer = progressPacer(m_project.m_dwFrameCount);
    // The make's own allocations are a phase (a test fails one of them); the
    // toolkit's passes run outside it, in the room the make holds for them.
    std::optional<AllocationPhase> making;
    std::optional<PaintRoom> room;
    OutputFileServices services(
        m_pResourceEditor.get(),
        [holder](uint32_t frame) {
            std::vector<sAllObjects> records;
            holder->getVectorRef(records, int(frame));
            return records;
        },
        {},
        [this, &pacer, &making, &room](uint32_t frame) {
            making.reset();
            // The room is given back only for a step that paints.
            pacedStep(m_pProgressBar, pacer, int(frame) + 1, [&room] { room->giveBack(); });
            {
                // No room left after the pass: memory ran out, the make ends as out of memory.
                AllocationPhase taking("make-progress");
                room->takeAgain();
            }
            making.emplace("make");
        });
    MakeInput in;
    in.workingPath = path;
    in.held = m_files.hold();
    in.outputPath = ProjectFiles::outputPathFor(path);
    in.soundPath = m_soundWorkingFile->path();
    in.project = &m_project;
    in.depth = m_depth;
    in.screenWidth = m_screenWidth;
    in.screenHeight = m_screenHeight;
    in.bytesPerPixel = m_screenBytesPerPixel;
    in.redMask = m_redMask;
    in.greenMask = m_greenMask;
    in.blueMask = m_blueMask;
    in.backgroundSound = m_backgroundSound;
    in.neverReplaceUnasked = kept != nullptr;
    in.answered = answered;
    OutputFileMaker maker(in, services);
    making.emplace("make");
    try {
        room.emplace();
    } catch (const std::bad_alloc&) {
        making.reset();
        diag::print("make: no memory\n");
        if (cause)
            *cause = "not enough memory to make " + in.outputPath;
        return OutputFileMaker::MAKE_NO_MEMORY;
    }
    const int result = maker.make();
    making.reset();
    room.reset();
    if (result == OutputFileMaker::MAKE_NAME_TAKEN && kept)
        *kept = maker.takeMade();
    else if (result != 0 && cause)
        *cause = maker.error();
    if (result == 0 && keptAnswered)
        *keptAnswered = maker.keptAnswered();
    if (!maker.missingResources().empty())
        m_pStatusBar->showMessage(QString("%1 resource(s) are not in the media library and were not written")
                                      .arg(maker.missingResources().size()),
                                  4000);
    return result;
}

int Velmora::makeBuilderScratch(const std::string& path, std::string* cause, PaintRoom* room) {
    // The file as it is before anything of it is read: one changed later is
    // not the file the project came from.
    const std::optional<FileIdentity> openedAs = FileIdentity::behind(path);
    VLImageHolder* holder = imageHolder();
    holder->getNoFramesOnFileOpen(0);
    // The import's own allocations are a phase (a test fails them); the
    // toolkit's passes run outside it, in the room when the open holds one.
    std::optional<AllocationPhase> opening;
    // A progress step, the bar and status bar set by `show` first: the
    // step's toolkit work and its pass, when it paints, are met in the room.
    const auto step = [this, room, &opening](ProgressPacer& pacer, int value, const auto& show) {
        opening.reset();
        if (room)
            room->giveBack();
        show();
        pacedStep(m_pProgressBar, pacer, value);
        if (room) {
            // No room left after the pass: the import ends as out of memory.
            AllocationPhase taking("open-progress");
            room->takeAgain();
        }
        opening.emplace("open");
    };
    // The resources the imported records use, as the make writes them.
    std::vector<uint32_t> used;
    // The progress bar counts the frames, then the object stream's entries,
    // each at the pacer's pace.
    uint32_t frames = 0, objectEntries = 0;
    ProgressPacer framePacer = progressPacer(0), objectPacer = progressPacer(0);
    bool objectPhase = false;
    OutputFileServices services(
        m_pResourceEditor.get(), {},
        [this, holder, &step, &used, &objectEntries, &objectPhase,
         &objectPacer](uint32_t frame, std::vector<sAllObjects>&& records) {
            step(objectPacer, int(frame) + 1, [&] {
                if (!objectPhase) {
                    objectPhase = true;
                    m_pProgressBar->setRange(0, int(objectEntries));
                    m_pStatusBar->showMessage(" Uncompressing Objects ... ");
                    objectPacer = progressPacer(objectEntries);
                }
            });
            for (const sAllObjects& r : records)
                for (uint32_t id : OutputFileServices::resourceIdsOf(r))
                    used.push_back(id);
            holder->setVectorRef(records, int(frame));
        },
        [this, &step, &frames, &framePacer](uint32_t frame) {
            step(framePacer, int(frame) + 1, [&] {
                if (frame == 0) {
                    m_pProgressBar->setRange(0, int(frames));
                    framePacer = progressPacer(frames);
                }
                m_pStatusBar->showMessage("Uncompressing Frames...");
            });
        });
    OutputFileImporter::Screen screen{m_screenWidth, m_screenHeight, m_depth, m_screenBytesPerPixel};
    ImportResult r;
    try {
        opening.emplace("open");
        {
            // Size the holder's store before the objects arrive.
            VlmFile probe;
            OutputFileImporter::limitFramesToPlaybackRecords(probe);
            if (probe.openToRead(path) == 0) {
                frames = probe.vlmStreamLength(vlm::CHUNK_VIDEO);
                if (probe.hasStream(vlm::CHUNK_OBJECT))
                    objectEntries = probe.vlmStreamLength(vlm::CHUNK_OBJECT);
            }
            probe.vlmFileClose();
            holder->getNoFramesOnFileOpen(int(frames));
        }
        OutputFileImporter importer(path, screen, datfile::dataDirectory(m_homeDir),
                                    m_soundWorkingFile->path(), services);
        r = importer.run();
    } catch (const std::bad_alloc&) {
        r.code = OutputFileImporter::IMPORT_MEMORY; // its cause made below, in the room
    }
    // A failed import has given back what it held (its threads joined, its
    // buffers freed), and the open gives back its room at once: what it does
    // up to its box, and the box, are met there however little is left.
    opening.reset();
    if (room && r.code != OutputFileImporter::IMPORT_OK)
        room->giveBack();
    if (r.code == OutputFileImporter::IMPORT_MEMORY && r.error.empty())
        r.error = path + ": there is no memory for the import";
    if (cause)
        *cause = r.code == OutputFileImporter::IMPORT_RESOLUTION
                     ? QString("Resolution conflict error\nVLM captured in %1x%2 %3bpp")
                           .arg(r.fileWidth)
                           .arg(r.fileHeight)
                           .arg(r.fileBitsPerPixel)
                           .toStdString()
                     : r.error;
    if (r.code != OutputFileImporter::IMPORT_OK)
        return r.code;
    m_files.opened(openedAs, r.workingPath, std::move(r.workingLock));
    // The frame name counter and the current frame stay as they were.
    const int nameCounter = m_project.m_frameNameCounter, current = m_project.m_currentFrame;
    m_project = std::move(r.project);
    m_project.m_frameNameCounter = nameCounter;
    m_project.m_currentFrame = current;
    m_captureRect = r.captureRect;
    m_backgroundSoundId = r.backgroundSoundId;
    m_backgroundSoundFile = r.backgroundSoundFile;
    OutputFileServices::renumberResources(m_project.m_vPlayBackFrameInfo, m_backgroundSoundId,
                                          services.renumbered());
    restoreBackgroundSound(r.backgroundSound, m_backgroundSoundId);
    if (r.soundWritten)
        m_soundWorkingFile->adoptImported();
    // One use per reference of the opened project.
    for (const SPlayBackFrameInfo& p : m_project.m_vPlayBackFrameInfo)
        used.push_back(p.cursorImage);
    used.push_back(m_backgroundSoundId);
    for (uint32_t id : used)
        if (id != 0)
            m_pResourceEditor->slotAddIDOnCopy(id);
    m_bFramesReady = true;
    return 0;
}

// ---- File commands ---------------------------------------------------------------------

// The window's size and the bars shown, for the next start.
void Velmora::saveUserSettings() {
    auto shown = [](QWidget* widget) { return widget && widget->isVisible(); };
    uint8_t bits = 0;
    if (shown(m_pFileToolBar))
        bits |= SWindowSettings::TOOL_BAR;
    if (shown(m_pStatusBar))
        bits |= SWindowSettings::STATUS_BAR;
    if (shown(m_pNavigationBar))
        bits |= SWindowSettings::NAVIGATION_BAR;
    if (shown(m_pDrawToolBar))
        bits |= SWindowSettings::DRAW_PALETTE;
    if (shown(m_pEditToolBar))
        bits |= SWindowSettings::EDIT_PALETTE;
    if (shown(m_pColorToolBar))
        bits |= SWindowSettings::COLOR_BAR;
    if (!SessionFiles::saveSettings(datfile::dataDirectory(m_homeDir),
                                    SessionFiles::makeSettings(geometry(), m_bFullScreen, isMinimized(), bits,
                                                               m_screenWidth, m_screenHeight)))
        diag::print("the window settings could not be written\n");
}

int Velmora::saveFramesPrompt() {
    if (m_project.m_dwFrameCount == 0)
        return 1;
    QMessageBox box(QMessageBox::Information, "Velmora 1.0", "Save Frames?", QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton("&Yes ", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No ", QMessageBox::NoRole);
    QPushButton* cancel = box.addButton("&Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return 0;
    if (box.clickedButton() == no)
        return 1;
    return 2;
}

bool Velmora::overwriteAnswered() {
    QMessageBox box(QMessageBox::Information, "Velmora 1.0", "File Exists OverWrite?", QMessageBox::NoButton,
                    this);
    QPushButton* yes = box.addButton("&Yes ", QMessageBox::YesRole);
    box.addButton("&No ", QMessageBox::NoRole);
    QPushButton* cancel = box.addButton("&Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}

bool Velmora::makeMayReplace(const std::string& output, std::optional<FileIdentity>& answered) {
    // The file the project was opened from is replaced unasked, whenever it
    // is at the name as it was opened.
    answered = m_files.openedFile();
    // Only a file (or a link to one) is asked for: anything else at the name
    // fails the make as it always did.
    struct stat st {};
    if (stat(output.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    if (m_files.openedFrom(output))
        return true;
    // Yes holds for the file seen here, as it is now, and for no other: one
    // changed while the box is up is asked about again.
    const std::optional<FileIdentity> seen = FileIdentity::of(output);
    qCDebug(lcProject, "asks before replacing %s", output.c_str());
    if (!overwriteAnswered())
        return false;
    answered = seen;
    return true;
}

// Make for the Yes of the prompt: false when it failed, and the project must
// stay, or when close or Exit was asked during it: the command that asked
// stops there, and the close or Exit runs after it, not inside its dialogs.
bool Velmora::makeForPrompt() {
    const uint32_t before = m_project.m_dwFrameCount;
    m_bMakeForPrompt = true;
    slotFileMake();
    m_bMakeForPrompt = false;
    if (m_bQuitAfterTransfer || m_bCloseAfterTransfer) {
        exitIfAskedMeanwhile();
        return false;
    }
    return before == 0 || m_project.m_dwFrameCount == 0;
}

void Velmora::resetProject(bool keepPath) {
    m_project.m_vEditInfo.clear();
    m_project.m_vPlayBackFrameInfo.clear();
    m_project.m_dwFrameCount = 0;
    m_project.m_dwUserActionFrame = 0;
    m_project.m_appendedCount = m_project.m_insertedCount = m_project.m_frameNameCounter =
        m_project.m_deletedCount = 0;
    m_project.m_vUserActionFrames.clear();
    // The project lets its files go; a made project keeps the made file's name.
    m_files.reset(keepPath);
    frameStrip()->reset_frame_details(0, 0, nullptr);
    m_pNavigationBar->getScrollNavigationBar()->scrollToStart();
    if (!keepPath)
        setBuilderCaption();
    m_recording->setSharedData(HOOK_IDLE);
    imageHolder()->getNoFramesOnFileOpen(0);
    setBuilderSplash();
    disableObjects();
    slotDisableMenu();
    slotDisableTools();
    m_pCaptureSettings->setFrameRate(m_frameRate);
    m_bActionCaptureSuspended = m_bUserActionsOnly = m_bNoRecordExtension = m_bFramesReady = false;
    m_pFrameLabel->setText(" ");
    m_pActionLabel->setText(" ");
    m_pActionIconLabel->setText(" ");
    CFrameObject::resetBackColor();
    m_pCaptureSettings->setCaptureControlsEnabled(true);
    // No object of the closed project uses a resource any more.
    ResourceUseTable::instance().clear();
}

void Velmora::slotFileNew() {
    if (m_longWork.locked())
        return;
    m_view->_get_editprop_box()->hide();
    hideSoundItems();
    showProgress("Creating new file...");
    if (m_project.m_dwFrameCount != 0) {
        // The make of Yes writes the background sound; Cancel keeps it.
        const int answer = saveFramesPrompt();
        if (answer == 2 || (answer == 0 && !makeForPrompt())) {
            showReady();
            return;
        }
        resetProject(false);
    }
    CleanUpAudio();
    m_doc->newDoc();
    showReady();
}

bool Velmora::runLongWork(const std::function<void()>& work, std::string& cause) {
    // A pool with some of its threads paints; the start kept those it had.
    if (paintthreads::startSome(std::chrono::milliseconds(250)) == 0) {
        cause = "no thread could be started to paint the window";
        return false;
    }
    return longwork::run(work, cause);
}

// A file came to the name while the make ran: it stays unless the author
// agrees, and then only that file is replaced. The made file waits under a
// name of its own meanwhile.
int Velmora::placeMadeFileAsked(ScratchFile* waiting, std::string& cause, bool& declined,
                                std::string& keptAnswered) {
    // The boxes wait for the author: not under the lock.
    unlockAfterTransfer();
    // Where a commit kept the file answered for, which the file that came
    // to the name first kept it from replacing.
    const auto noteKept = [&keptAnswered](const std::string& where) {
        if (!where.empty())
            keptAnswered += (keptAnswered.empty() ? "" : "\n") + where;
    };
    int result = OutputFileMaker::MAKE_NAME_TAKEN;
    while (result == OutputFileMaker::MAKE_NAME_TAKEN && waiting) {
        noteKept(waiting->error());
        // The file the project was opened from, come back unchanged, is
        // replaced unasked; Yes holds for the file as the make found it.
        std::optional<FileIdentity> replaced = waiting->takenBy();
        if (m_files.openedFrom(waiting->target()))
            replaced = m_files.openedFile();
        else if (!overwriteAnswered()) {
            // No removes the made file only where it still waits.
            declined = waiting->discard();
            if (!declined) {
                result = OutputFileMaker::MAKE_CLOSE_FAILED;
                cause = waiting->error();
            }
            break;
        }
        const ScratchFile::Placed how = waiting->commitOnly(replaced);
        if (how != ScratchFile::Placed::Failed && !waiting->error().empty())
            diag::print("make: %s\n", waiting->error().c_str());
        switch (how) {
        case ScratchFile::Placed::Moved:
            noteKept(waiting->error());
            result = 0;
            break;
        case ScratchFile::Placed::NameTaken:
            break;
        case ScratchFile::Placed::Failed:
            result = OutputFileMaker::MAKE_CLOSE_FAILED;
            cause = waiting->error();
            break;
        }
    }
    // A make that did not place its file fails with where the files
    // answered for are: no answer leaves them unsaid.
    if (result != 0 && !keptAnswered.empty()) {
        cause = std::exchange(keptAnswered, {}) + (cause.empty() ? "" : "\n" + cause);
        declined = false;
    }
    return result;
}

void Velmora::slotFileMake() {
    // Not inside a running make, open or sound transfer: all use the working files.
    if (m_project.m_dwFrameCount == 0 || m_longWork.locked())
        return;
    tellOfReplacedWorkingFile();
    // Asked before the work locks anything; No and Cancel keep the project.
    std::optional<FileIdentity> answered;
    if (!makeMayReplace(m_files.outputPath(), answered)) {
        showReady();
        return;
    }
    showProgress("Making VLM ...");
    hideSoundItems();
    frameStrip()->disableButtonsOnMakeAndOpen();
    slotDrawToolsSelect();
    imageHolder()->updateObjects();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_view->_get_editprop_box()->hide();
    disableObjects();
    slotDisableMenu();
    slotDisableTools();
    // The make lets events through per frame: nothing may change the project meanwhile.
    lockForTransfer(LongWorkGuard::MAKE);
    m_pProgressBar->setRange(0, int(m_project.m_dwFrameCount));
    // The make reads the sound working file by its path; the next clip reopens it.
    m_soundWorkingFile->close();
    std::string cause, keptAnswered;
    int result = -1; // no memory or no thread: a failed make, the project kept
    std::unique_ptr<ScratchFile> waiting;
    runLongWork(
        [&] { result = makeBuilderVLM(m_files.workingPath(), &cause, answered, &waiting, &keptAnswered); },
        cause);
    m_pProgressBar->reset();
    QApplication::restoreOverrideCursor();
    bool declined = false;
    if (result == OutputFileMaker::MAKE_NAME_TAKEN)
        result = placeMadeFileAsked(waiting.get(), cause, declined, keptAnswered);
    if (result != 0) {
        unlockAfterTransfer();
        if (!declined) {
            QMessageBox box(QMessageBox::Critical, "Velmora 1.0",
                            withCause("Make VLM... process exited with errors", cause), QMessageBox::Ok);
            box.exec();
        }
        // The project is kept: give the author the commands back to try again.
        frameStrip()->enableButtonsAfterMakeAndOpen();
        enableObjects();
        slotEnableMenu();
        slotEnableTool();
        showReady();
        exitIfAskedMeanwhile();
        return;
    }
    resetProject(true);
    unlockAfterTransfer();
    const QString made = QString::fromLocal8Bit(m_files.outputPath().c_str());
    if (SessionFiles::updateRecentFileList(m_recentFiles, made))
        addRecentFileItem(made);
    frameStrip()->enableButtonsAfterMakeAndOpen();
    setItemEnabled(FILE_SAVE_AS, true);
    if (m_pSaveAsButton)
        m_pSaveAsButton->setEnabled(true);
    // The file answered for was not replaced: the author is told where it is.
    if (!keptAnswered.empty())
        VL_ErrMessage(QString::fromLocal8Bit(keptAnswered.c_str()));
    m_pStatusBar->showMessage("Done", 2000);
    exitIfAskedMeanwhile();
}

void Velmora::openCompletion() {
    m_pProgressBar->reset();
    frameStrip()->enableButtonsAfterMakeAndOpen();
    setItemEnabled(FILE_NEW, true);
    if (m_pNewButton)
        m_pNewButton->setEnabled(true);
    enableObjects();
    slotEnableMenu();
    slotEnableTool();
    initEditingFrames();
    setBuilderCaption();
    rebuildStrip(true);
    diag::print("m_dwUserActionFrame == %u\n", m_project.m_dwUserActionFrame);
    diag::print("m_dwFrameCount == %u\n", m_project.m_dwFrameCount);
    imageHolder()->getMouseActionFrames(m_project.m_vPlayBackFrameInfo);
    for (uint32_t i = 0; i < m_project.m_dwFrameCount; ++i)
        if (m_project.m_vEditInfo[i].deletedFlag)
            frameStrip()->mark_frame_delete(int(i));
    changePurgeStatus(m_project.m_deletedCount > 0);
    m_pCaptureSettings->setCaptureControlsEnabled(false);
    if (m_project.m_dwFrameCount > 0)
        frameStrip()->set_current_frame(1);
    showReady();
}

bool Velmora::refuseOpen(const QString& path) {
    const bool missing = path.isEmpty() || !QFile::exists(path);
    if (!missing && !regularfile::existsButNotRegular(path.toLocal8Bit().toStdString()))
        return false;
    if (!missing)
        VL_ErrMessage("VLM File Error\n" + path + " is not a regular file.");
    frameStrip()->enableButtonsAfterMakeAndOpen();
    showReady();
    exitIfAskedMeanwhile();
    return true;
}

int Velmora::importProject(const std::string& vlmPath, std::string& cause, std::optional<PaintRoom>& room) {
    showProgress("Opening file...");
    m_project.m_appendedCount = m_project.m_insertedCount = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The import lets events through per frame: nothing may change the
    // project or close the window meanwhile.
    lockForTransfer(LongWorkGuard::OPEN);
    // The import renames a new sound working file over this one.
    m_soundWorkingFile->close();
    // Opening this run's own project again, by whatever path, replaces its
    // working file.
    m_files.letGoOf(datfile::workingPathFor(vlmPath));
    int result = OutputFileImporter::IMPORT_MEMORY; // no memory or no thread: a failed open
    try {
        room.emplace();
    } catch (const std::bad_alloc&) {
        cause = vlmPath + ": there is no memory for the open";
        QApplication::restoreOverrideCursor();
        return result;
    }
    runLongWork([&] { result = makeBuilderScratch(vlmPath, &cause, &*room); }, cause);
    QApplication::restoreOverrideCursor();
    return result;
}

namespace {

// The box of a failed open; empty for none (the resolution conflict has its own).
QString openFailureText(int result, bool fromCommandLine) {
    switch (result) {
    case OutputFileImporter::IMPORT_MEMORY:
        return fromCommandLine ? "VLM Memoer Error" : "VLM File Error";
    case OutputFileImporter::IMPORT_NO_ADDITIONAL_DATA:
        return "VLM File Wrong Signature, File Corrupt";
    case OutputFileImporter::IMPORT_BAD_SIGNATURE:
        return fromCommandLine ? "VLM File Wrong Sign" : "VLM File Wrong Signature";
    case OutputFileImporter::IMPORT_RESOLUTION:
        return {};
    case OutputFileImporter::IMPORT_OPEN:
        return "The working frame file beside the output file cannot be made:";
    default:
        return "VLM File Error";
    }
}

} // namespace

void Velmora::failOpen(int result, const std::string& vlmPath, std::string cause, bool fromCommandLine,
                       std::optional<PaintRoom>& room) {
    // However little the failed open left, the box is built and painted in
    // the room the open kept for it.
    room.reset();
    const std::string working = datfile::workingPathFor(vlmPath);
    if (result == OutputFileImporter::IMPORT_OPEN && cause.empty())
        cause = working;
    if (result == OutputFileImporter::IMPORT_OPEN && m_files.heldElsewhere(working))
        cause += std::string("\n") + kHeldAdvice;
    m_files.reset(false);
    imageHolder()->getNoFramesOnFileOpen(0); // the objects of frames read before the failure
    m_pProgressBar->reset();
    frameStrip()->enableButtonsAfterMakeAndOpen();
    // The box waits for the author: not under the lock.
    unlockAfterTransfer();
    const QString message = openFailureText(result, fromCommandLine);
    // Why, on standard error too.
    QString told = result == OutputFileImporter::IMPORT_RESOLUTION ? QString::fromStdString(cause)
                                                                   : withCause(message, cause);
    diag::print("the file cannot be opened: %s\n", told.replace('\n', ": ").toLocal8Bit().constData());
    if (result == OutputFileImporter::IMPORT_RESOLUTION) {
        QMessageBox box(QMessageBox::Information, "Velmora 1.0", QString::fromStdString(cause),
                        QMessageBox::Ok, this);
        box.exec();
    } else if (!message.isEmpty()) {
        VL_ErrMessage(withCause(message, cause));
    }
    showReady();
    exitIfAskedMeanwhile();
}

void Velmora::openPath(const QString& path, bool fromCommandLine) {
    if (m_longWork.locked())
        return;
    m_view->_get_editprop_box()->hide();
    if (refuseOpen(path))
        return;
    const std::string vlmPath = path.toLocal8Bit().toStdString();
    std::string cause;
    // Room for the toolkit, held while the open allocates: given back for
    // its progress steps' passes and for its failure box.
    std::optional<PaintRoom> room;
    const int result = importProject(vlmPath, cause, room);
    if (result != OutputFileImporter::IMPORT_OK) {
        failOpen(result, vlmPath, cause, fromCommandLine, room);
        return;
    }
    room.reset();
    openCompletion();
    unlockAfterTransfer();
    if (!fromCommandLine && SessionFiles::updateRecentFileList(m_recentFiles, path))
        addRecentFileItem(path);
    exitIfAskedMeanwhile();
}

void Velmora::slotFileOpen() {
    if (m_longWork.locked())
        return;
    const QString start = QString::fromLocal8Bit((m_homeDir + "/zedaro").c_str());
    if (m_project.m_dwFrameCount != 0) {
        diag::print("already opened\n");
        const int answer = saveFramesPrompt();
        if (answer == 2 || (answer == 0 && !makeForPrompt())) {
            showReady();
            return;
        }
        if (m_project.m_dwFrameCount != 0)
            resetProject(false);
    }
    frameStrip()->disableButtonsOnMakeAndOpen();
    m_view->_get_editprop_box()->hide();
    showProgress("Opening file...");
    // The dialog's answer ends its modality before the dialog returns: a
    // close that comes in between waits for the open (or for its refusal).
    m_bChoosingFileToOpen = true;
    const QString path = QFileDialog::getOpenFileName(this, QString(), start, "VLM Files (*.vlm)");
    m_bChoosingFileToOpen = false;
    openPath(path, false);
}

void Velmora::openFromArgv(const char* path) {
    openPath(QString::fromLocal8Bit(path ? path : ""), true);
}

void Velmora::slotFileSaveAs() {
    if (m_longWork.locked())
        return;
    EditPropertyBox* box = m_view->_get_editprop_box();
    if (box->isVisible()) {
        box->hide();
        box->tabWidget->setCurrentIndex(0); // the property list, not the event list
    }
    showProgress("Saving file...");
    const QString start = QString::fromLocal8Bit((m_homeDir + "/zedaro").c_str());
    QFileDialog dialog(this, "Save As", start, "VLM Files (*.vlm)");
    dialog.setObjectName("Open");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    std::string target = dialog.selectedFiles().first().toLocal8Bit().toStdString();
    if (target.size() < 4 || target.substr(target.size() - 4) != ".vlm")
        target += ".vlm";
    const std::string source = m_files.outputPath();

    struct stat s {
    }, t{};
    if (stat(source.c_str(), &s) != 0) {
        VL_ErrMessage("There is no output file to save yet: make it first.");
        showReady();
        return;
    }
    if (stat(target.c_str(), &t) == 0) {
        if (s.st_dev == t.st_dev && s.st_ino == t.st_ino) {
            VL_ErrMessage("Both are same file");
            return;
        }
        if (S_ISDIR(t.st_mode)) {
            VL_ErrMessage("File specified is a Directory\n");
            return;
        }
        if (!overwriteAnswered()) {
            showReady();
            return;
        }
    }
    // Copy beside the target and move it into place only when the copy is whole.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int err = 0;
    const bool ok = copyFileWhole(source, target, err);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        if (err == EACCES || err == EROFS)
            VL_ErrMessage(
                "pathname refers to a file on a  read-only  filesystem\n       select a different path");
        else
            VL_ErrMessage(QString("The file could not be saved: %1").arg(strerror(err)));
        showReady();
        return;
    }
    m_pStatusBar->showMessage("Ready...");
}

// Exit and close: keeps the recent files, the custom colours and the window
// settings, asks about the frames and removes the working frame file this run
// made or imported (one already gone is no error). False when the author
// cancelled, or the make asked for failed: the program goes on. Runs once:
// the toolkit's quit after Exit closes the window, which finds it done.
bool Velmora::finishSession() {
    if (m_bSessionFinished)
        return true;
    // One "Save Frames?" at a time: a close while it or its make runs is refused.
    if (m_bFinishingSession)
        return false;
    m_bFinishingSession = true;
    const bool finished = finishSessionOnce();
    m_bFinishingSession = false;
    return finished;
}

bool Velmora::finishSessionOnce() {
    SessionFiles::writeRecentFiles(datfile::dataDirectory(m_homeDir), m_recentFiles);
    showProgress("Exiting application...");
    if (m_pColorBar)
        m_pColorBar->write();
    m_view->_get_editprop_box()->hide();
    hideSoundItems();
    saveUserSettings();
    if (m_project.m_dwFrameCount != 0) {
        const int answer = saveFramesPrompt();
        if (answer == 2 || (answer == 0 && !makeForPrompt())) {
            showReady();
            return false;
        }
        if (m_project.m_dwFrameCount != 0)
            resetProject(true);
    }
    qCDebug(lcProject, "working frame file %s", m_files.workingPath().c_str());
    // Only the very file this run made: another put under its name stays.
    if (!m_files.removeMade())
        diag::error("unlink ");
    m_bSessionFinished = true;
    return true;
}

void Velmora::slotFileQuit() {
    if (deferUntilTransferEnds(true))
        return;
    if (finishSession())
        QApplication::quit();
}

void Velmora::closeEvent(QCloseEvent* event) {
    if (deferUntilTransferEnds(false) || !finishSession()) {
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
}
