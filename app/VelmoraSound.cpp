// The main window's sound members: the audio settings dialog, the sound
// engine and the sound clip window, the sound operations and the commands
// locked while a transfer runs, the frames' sound records and Delete Sound.
#include "app/CSoundClip.h"
#include "app/LongWorkInputFilter.h"
#include "app/MenuIds.h"
#include "app/Velmora.h"
#include "store/DatRecords.h"
#include "store/Diagnostics.h"

#include "canvas/VelmoraView.h"
#include "canvas/strip/NVNavigationBar.h"
#include "canvas/strip/NavigationBarBase.h"
#include "media/AudioSettingsDialog.h"
#include "media/CBackgroundSound.h"
#include "media/COSSSound.h"
#include "media/CResourceEditor.h"
#include "media/SoundWorkingFile.h"
#include "media/WorkingFileClipStore.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcSound, "velmora.app.sound", QtWarningMsg)

using namespace menuid;

void Velmora::initSound() {
    m_pAudioSpec = new CAudioSpec(this, "AudioSpecifications");
    m_pOSSSound = new COSSSound(this, "OSS Sound Card Class");
    m_soundClipStore = std::make_unique<WorkingFileClipStore>(
        *m_soundWorkingFile, m_project, this,
        [this](int frame, uint32_t length, const sAudioSpecStruct& format) {
            SetUpPlayBackFrameInfoAudio(frame, long(length), format);
        });
    m_pOSSSound->setHost(this);
    m_pOSSSound->setClipStore(m_soundClipStore.get());
    m_pSoundClip = new CSoundClip(this, "SoundClip Class");
    connect(this, &Velmora::NewFrameSignal, m_pSoundClip, &CSoundClip::SlotUpdateGUI);
    m_pBackgroundSound = new CBackgroundSound(this, "Backgroundsoundsettings", true);
    m_pBackgroundSound->setHost(this);
}

void Velmora::hideSoundItems() {
    if (m_pAudioSpec && m_pAudioSpec->isVisible())
        m_pAudioSpec->hide();
    if (m_pSoundClip && m_pSoundClip->isVisible())
        m_pSoundClip->hide();
    if (m_pBackgroundSound && m_pBackgroundSound->isVisible())
        m_pBackgroundSound->hide();
}

// ---- The background sound -------------------------------------------------

void Velmora::CleanUpAudio() {
    m_backgroundSound = {};
    m_backgroundSoundFile.clear();
    m_backgroundSoundId = 0;
}

void Velmora::setBackgroundSoundChoice(uint32_t id, const std::string& path) {
    m_backgroundSoundId = id;
    m_backgroundSoundFile = path;
}

void Velmora::restoreBackgroundSound(const SBackgroundSoundBytes& record, uint32_t id) {
    // The record names the resource as the import settled it.
    SBackgroundSoundSettings s = SBackgroundSoundSettings::fromBytes(record);
    s.resourceId = id;
    m_backgroundSound = s.toBytes();
}

CResourceEditor* Velmora::backgroundSoundLibrary() {
    return dynamic_cast<CResourceEditor*>(m_pResourceEditor.get());
}

std::string Velmora::soundDataDirectory() {
    return datfile::dataDirectory(m_homeDir);
}

// ---- The second recorders' part -------------------------------------------

void Velmora::disableMenuItemsForSound() {
    for (int id : {SOUND_RECORD, SOUND_STOP, SOUND_PLAY, SOUND_REWIND, SOUND_FORWARD})
        setItemEnabled(id, false);
}

void Velmora::SetPlayBackFrameInfoForAudio(int, unsigned long, int, int, int, int, int) {}

// ---- The engine's host ----------------------------------------------------

sAudioSpecStruct Velmora::recordingSettings() {
    sAudioSpecStruct s;
    if (m_pAudioSpec)
        m_pAudioSpec->ReadDataValues(&s);
    return s;
}

int Velmora::currentFrame() {
    return m_project.m_currentFrame;
}

sAudioSpecStruct Velmora::clipFormat(int frame) {
    return getPlayBackFrameInfoAudio(frame);
}

void Velmora::showSoundError(int code, const std::string& text) {
    const bool critical = code == CBuilderSound::ERROR_CRITICAL;
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning,
                    critical ? "Record SoundClip" : "RecordSoundClip", QString::fromStdString(text),
                    QMessageBox::NoButton, this);
    box.setDefaultButton(box.addButton("OK", QMessageBox::AcceptRole));
    box.exec();
}

bool Velmora::frameHasClip(int frame) const {
    return frame >= 0 && size_t(frame) < m_project.m_vPlayBackFrameInfo.size() &&
           m_project.m_vPlayBackFrameInfo[size_t(frame)].audioSize != 0;
}

// ---- The transfer lock ----------------------------------------------------

void Velmora::setFileToolBarEnabled(bool on) {
    m_longWork.setEnabled(m_pFileToolBar, on);
}

bool Velmora::lockForTransfer(LongWorkGuard::Work work) {
    // The canvas edits the frame's objects; the frame strip and its keys edit the frame table.
    const std::vector<QWidget*> widgets = {m_pFileToolBar, m_pDrawToolBar, m_pEditToolBar, m_view,
                                           m_pNavigationBar};
    if (!m_longWork.lock(work, m_menuItems.values(), widgets,
                         {m_frameAccelerators.begin(), m_frameAccelerators.end()}))
        return false;
    // A make or an open takes the whole window but its menu bar, whose items
    // the lock sets one by one; a sound transfer only what it locks.
    LongWorkInputFilter::Scope scope;
    if (work == LongWorkGuard::SOUND) {
        scope.widgets = widgets;
    } else {
        scope.widgets = {this};
        scope.spared = {menuBar()};
    }
    scope.commands = m_longWork.lockedCommands();
    m_inputFilter->begin(scope);
    return true;
}

void Velmora::unlockAfterTransfer() {
    // Input that came before the commands are back and is not delivered
    // yet is eaten after, for as long as the server still has some to send.
    const bool locked = m_longWork.locked();
    m_longWork.unlock();
    if (locked)
        m_inputFilter->end();
}

void Velmora::afterTransfer() {
    unlockAfterTransfer();
    // The menu's Play, and the window's, follow whether the frame has a clip now.
    const bool clip = frameHasClip(m_project.m_currentFrame);
    setItemEnabled(SOUND_PLAY, clip);
    setItemEnabled(SOUND_RECORD, true);
    for (int id : {SOUND_STOP, SOUND_REWIND, SOUND_FORWARD})
        setItemEnabled(id, false);
    if (m_pSoundClip && m_pSoundClip->isVisible())
        m_pSoundClip->setButtons(true, false, clip, 0, 0);
    // Record and Play take clicks again from here on.
    qCDebug(lcSound, "Sound transfer ended");
    exitIfAskedMeanwhile();
}

void Velmora::exitIfAskedMeanwhile() {
    if (m_bMakeForPrompt)
        return; // the prompt's command ends first
    if (!m_bQuitAfterTransfer && !m_bCloseAfterTransfer)
        return;
    // Exit and close asked both, or either more than once: one asks.
    const bool quit = m_bQuitAfterTransfer;
    m_bQuitAfterTransfer = m_bCloseAfterTransfer = false;
    QTimer::singleShot(0, this, quit ? &Velmora::slotFileQuit : &Velmora::closeHeldBack);
}

void Velmora::closeHeldBack() {
    // Not through QWidget::close: while the window is inside its own close,
    // the toolkit lets the window manager's next close through and takes it
    // as accepted, ending the program with "Save Frames?" unanswered. Here
    // the prompt is asked outside it, and the window closes once answered.
    if (deferUntilTransferEnds(false) || m_bFinishingSession)
        return;
    if (finishSession())
        close();
}

bool Velmora::deferUntilTransferEnds(bool quit) {
    if (!m_bSoundBusy && !m_longWork.locked() && !m_bChoosingFileToOpen)
        return false;
    (quit ? m_bQuitAfterTransfer : m_bCloseAfterTransfer) = true;
    if (m_bSoundBusy)
        stop_audio();
    return true;
}

// ---- The sound operations -------------------------------------------------

// Runs a sound transfer; what still escapes it (no memory, no thread) ends
// it with the sound's critical box.
void Velmora::runSoundTransfer(void (COSSSound::*transfer)()) {
    std::string cause;
    if (!longwork::run([&] { (m_pOSSSound->*transfer)(); }, cause))
        showSoundError(CBuilderSound::ERROR_CRITICAL, cause);
}

void Velmora::record_audio() {
    if (m_bSoundBusy || m_longWork.locked() || !m_pOSSSound)
        return;
    m_bRecordingAudio = m_bSoundBusy = true;
    if (m_pSoundClip && m_pSoundClip->isVisible())
        m_pSoundClip->setButtons(false, true, false);
    // No Play while recording, whatever started it.
    setItemEnabled(SOUND_PLAY, false);
    setFileToolBarEnabled(false);
    lockForTransfer(LongWorkGuard::SOUND);
    runSoundTransfer(&COSSSound::record_sound);
    m_bRecordingAudio = m_bSoundBusy = false;
    setFileToolBarEnabled(true);
    const bool clip = frameHasClip(m_project.m_currentFrame);
    setItemEnabled(EDIT_DELETE_SOUND, clip);
    afterTransfer();
}

void Velmora::play_audio() {
    if (m_bSoundBusy || m_longWork.locked() || !m_pOSSSound)
        return;
    m_bSoundBusy = true;
    if (m_pSoundClip && m_pSoundClip->isVisible())
        m_pSoundClip->setButtons(false, true, false);
    setFileToolBarEnabled(false);
    m_bRecordingAudio = false;
    lockForTransfer(LongWorkGuard::SOUND);
    runSoundTransfer(&COSSSound::play_sound);
    m_bSoundBusy = false;
    setFileToolBarEnabled(true);
    afterTransfer();
}

void Velmora::stop_audio() {
    if (m_pSoundClip && m_pSoundClip->isVisible())
        m_pSoundClip->setButtons(true, false, true, 0, 0);
    m_bRecordingAudio = false;
    if (m_pOSSSound)
        m_pOSSSound->stop_sound();
    setItemEnabled(SOUND_STOP, false);
}

void Velmora::forward_audio() {
    if (m_pOSSSound)
        m_pOSSSound->forward_audio();
    m_bRecordingAudio = false;
}

void Velmora::rewind_audio() {
    if (m_pOSSSound)
        m_pOSSSound->rewind_audio();
    m_bRecordingAudio = false;
}

// ---- Menu commands --------------------------------------------------------

void Velmora::slotSoundRecord() {
    if (m_bSoundBusy)
        return;
    m_pStatusBar->showMessage("Sound submenu provides controls for recording and playing a sound clip...");
    for (int id : {SOUND_STOP, SOUND_RECORD, SOUND_PLAY})
        setItemEnabled(id, id == SOUND_STOP);
    record_audio();
    showReady();
}

void Velmora::slotSoundPlayFromMenu() {
    if (m_bSoundBusy)
        return;
    for (int id : {SOUND_STOP, SOUND_RECORD, SOUND_PLAY})
        setItemEnabled(id, id == SOUND_STOP);
    setFileToolBarEnabled(false);
    for (int id : {SOUND_REWIND, SOUND_FORWARD})
        setItemEnabled(id, true);
    play_audio();
}

void Velmora::slotSoundStopFromMenu() {
    const bool busy = m_bSoundBusy;
    stop_audio();
    if (busy)
        return; // the transfer's end sets the menu
    setItemEnabled(SOUND_PLAY, frameHasClip(m_project.m_currentFrame));
    setItemEnabled(SOUND_RECORD, true);
    for (int id : {SOUND_STOP, SOUND_REWIND, SOUND_FORWARD})
        setItemEnabled(id, false);
}

// Kept as they were: the menu's Rewind and Forward do nothing.
void Velmora::slotSoundRewindFromMenu() {}
void Velmora::slotSoundForwardFromMenu() {}

void Velmora::slotViewRecordSoundClip() {
    showProgress("Toggle Record Sound Clip...");
    if (m_pSoundClip) {
        const bool show = !m_pSoundClip->isVisible();
        m_pSoundClip->setVisible(show);
        setItemChecked(VIEW_RECORD_SOUND_CLIP, show);
    }
    showReady();
}

void Velmora::slotShowAudioSettings() {
    m_pAudioSpec->show();
}

void Velmora::slotPerferencesAudio() {
    m_pAudioSpec->show();
}

void Velmora::SetUpPlayBackFrameInfoAudio(int frame, long length, sAudioSpecStruct spec) {
    if (frame < 0 || size_t(frame) >= m_project.m_vPlayBackFrameInfo.size())
        return;
    SPlayBackFrameInfo& p = m_project.m_vPlayBackFrameInfo[size_t(frame)];
    soundrec::setPlaybackAudio(p, uint32_t(length), spec);
    diag::print(
        "\n\tAudio size = %u\n\tChannels = %u\n\tSamples per second = %u\n\tAverage bytes per second = "
        "%u\n\tBlock align = %u\n\tBits per sample = %u\n",
        p.audioSize, p.channels, p.samplesPerSec, p.bytesPerSec, p.blockAlign, p.bitsPerSample);
    if (NavigationBarBase* strip = frameStrip())
        strip->soundAddedOrRemovedInFrame(true);
}

sAudioSpecStruct Velmora::getPlayBackFrameInfoAudio(int frame) {
    if (frame < 0 || size_t(frame) >= m_project.m_vPlayBackFrameInfo.size())
        return sAudioSpecStruct{0, 0, 0, 0};
    const sAudioSpecStruct s = soundrec::playbackAudioSpec(m_project.m_vPlayBackFrameInfo[size_t(frame)]);
    diag::print("\n\tSampling rate = %d\n\tChannels = %d\n\tBits per sample = %d\n", s.samplingRate,
                s.channels, s.bitsPerSample);
    return s;
}

int Velmora::detect_soundcard_type() {
    struct stat st {};
    int kind = 402;
    if (stat("/proc/asound/sndstat", &st) == 0 && S_ISREG(st.st_mode))
        kind = 401;
    else if (stat("/dev/sndstat", &st) == 0 && S_ISCHR(st.st_mode))
        kind = 400;
    diag::print("\n\tSoundCard = %d", kind);
    diag::print("\n[400=oss ,401 =alsa ,402 = nocard]\n");
    return kind;
}

void Velmora::slotEditDeleteSound() {
    if (m_bSoundBusy)
        return;
    const int frame = m_project.m_currentFrame;
    if (frame < 0 || size_t(frame) >= m_project.m_vPlayBackFrameInfo.size() ||
        size_t(frame) >= m_project.m_vEditInfo.size())
        return;
    QMessageBox ask(QMessageBox::Warning, "Delete Sound", "Delete Sound in this Frame?",
                    QMessageBox::NoButton, this);
    QPushButton* ok = ask.addButton("OK", QMessageBox::AcceptRole);
    QPushButton* cancel = ask.addButton("Cancel", QMessageBox::RejectRole);
    ask.setDefaultButton(ok);
    ask.setEscapeButton(cancel);
    ask.exec();
    if (ask.clickedButton() != ok)
        return;

    // The clip's bytes stay in the sound working file.
    soundrec::clearFrameSound(m_project.m_vEditInfo[size_t(frame)],
                              m_project.m_vPlayBackFrameInfo[size_t(frame)]);
    setItemEnabled(EDIT_DELETE_SOUND, false);
    diag::print("\n\t\t Deleted Sound From the Frame Number %d", frame);
    QMessageBox done(QMessageBox::Information, "Delete Sound", "Deleted Sound !", QMessageBox::NoButton,
                     this);
    done.setDefaultButton(done.addButton("OK", QMessageBox::AcceptRole));
    done.exec();
    setItemEnabled(SOUND_PLAY, false);
    emit SoundFrameDeleteSignal(frame);
}
