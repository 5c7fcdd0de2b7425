// SPDX-License-Identifier: GPL-3.0-or-later
// The strip composes its parts: the view (zoom and scroll), the preview playback, the cut
// anchors and their fields, the split points and the painters. Each holds its own state and
// reports back through the calls it was given; the strip joins them and draws.
#include "waveform/WaveformStrip.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <cmath>

#include "model/TimeCode.h"
#include "platform/Localization.h"
#include "platform/SystemLog.h"
#include "waveform/AudioDropTarget.h"
#include "waveform/FinePeaksRequest.h"
#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"
#include "waveform/RangePeaksLoader.h"
#include "waveform/SpanShadePainter.h"
#include "waveform/WaveGeometry.h"

// The callbacks given to view_, playback_ and splits_ capture this and are the parts' only way
// back into the strip. Playback reports progress as a fraction while the view follows in seconds,
// so played multiplies by the total: 0.5 of a 120 s file becomes 60 s.
WaveformStrip::WaveformStrip(QWidget* parent)
    : QWidget(parent), peaks_(std::make_unique<PeaksLoader>()), peaksPainter_(std::make_unique<PeaksPainter>()),
      fine_(std::make_unique<RangePeaksLoader>()), view_(this, [this] { viewChanged(); }),
      playback_(anchors_.anchors(),
                {.shown =
                     [this] {
                         describeForAssistiveTools();
                         update();
                     },
                 .played = [this](float progressBefore,
                                  double seconds) { view_.follow(double(progressBefore) * view_.range().total(), seconds); }}),
      splits_({.placeMs = [this](double ms) { return xOfMs(ms); },
               .secondsAt = [this](double x) { return view_.range().timeAt(x); },
               .repaint = [this] { update(); },
               .moved = [this](int index, int ms) { emit splitPointMoved(index, ms); },
               .removeRequested = [this](int index) { emit splitPointRemoveRequested(index); },
               .selected = [this](int index) { emit splitPointSelected(index); }})
{
    connect(peaks_.get(), &PeaksLoader::changed, this, [this] {
        // The peaks bring the sample rate, which sets how far the view may zoom.
        syncView();
        update();
    });
    // QWidget::update has several overloads, so qOverload<> picks the one without arguments; a
    // plain member pointer would be ambiguous.
    connect(fine_.get(), &RangePeaksLoader::changed, this, qOverload<>(&QWidget::update));
    setFocusPolicy(Qt::StrongFocus);
    // The zoom keys work wherever the focus is in the strip's window, not only on the strip.
    const struct { QKeySequence keys; void (WaveformStrip::*zoom)(); } zoomKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &WaveformStrip::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &WaveformStrip::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &WaveformStrip::zoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &WaveformStrip::zoomToFit},
    };
    for (const auto& key : zoomKeys) {
        // Each shortcut is a child of the strip and is deleted with it.
        auto* shortcut = new QShortcut(key.keys, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, key.zoom);
    }
    initView();
    describeForAssistiveTools();
}

// Defined here because the header only forward-declares PeaksLoader, PeaksPainter and
// RangePeaksLoader, and unique_ptr needs the complete types to delete them.
WaveformStrip::~WaveformStrip() = default;

void WaveformStrip::initView()
{
    qCInfo(splicerLog) << "Init View";
    playback_.makeReady();
    // Before a file is opened both anchors stand at -1, while openAudioURL puts them at 0. The
    // description for assistive tools reads either value as no mark, so it names the whole file.
    anchors_.reset(-1);
    setAcceptDrops(true);
}

void WaveformStrip::setTextField(QWidget* startPoint, QWidget* endTime, QWidget* clipTime, QWidget* playedTime)
{
    // The fields are split by who writes them: the three cut times go to anchors_, the played time
    // to playback_.
    anchors_.setFields(startPoint, endTime, clipTime);
    playback_.setPlayedField(playedTime);
}

void WaveformStrip::setTextTotalTime(QWidget* totalTime)
{
    playback_.setTotalField(totalTime);
}

QRect WaveformStrip::waveRect() const
{
    // The whole widget, with the overview and ruler bands; waveArea gives the waveform's own band.
    return QRect(0, 0, width(), height());
}

// ---- Zoom and scroll ----

const ViewRange& WaveformStrip::viewRange() const
{
    // Synced first so that the caller never reads a range from an earlier length or width. The
    // result refers to the live range, so a later zoom or open shows through it; copy it to keep
    // the old values.
    syncView();
    return view_.range();
}

// Const so that getters such as viewRange and xOfMs can bring the view up to date before they read
// it. Until the peaks are there the sample rate is passed as 0.
void WaveformStrip::syncView() const
{
    // The local shared_ptr keeps the buckets alive while their format is read.
    const std::shared_ptr<const PeakBuckets> buckets = peaks_->buckets();
    view_.sync(currentDuration(), buckets ? buckets->format().sampleRate : 0);
}

// Everything else that depends on what is in view (the scroll bar has followed already): the
// fine peaks, the picture and what assistive tools are told.
void WaveformStrip::viewChanged()
{
    askFinePeaks();
    describeForAssistiveTools();
    update();
}

void WaveformStrip::askFinePeaks()
{
    // The buckets pointer comes from a temporary shared_ptr and is guaranteed only until this call
    // returns. A remote address is passed as an empty path.
    requestFinePeaks(*fine_, peaks_->buckets().get(), view_.range(), mUrl_.isLocalFile() ? mUrl_.toLocalFile() : QString(),
                     devicePixelRatioF());
}

void WaveformStrip::zoomIn()
{
    // The sync comes first because playheadSeconds multiplies by the view's total, which would
    // otherwise still be that of the last sync.
    syncView();
    view_.zoomIn(playheadSeconds());
}

void WaveformStrip::zoomOut()
{
    syncView();
    view_.zoomOut(playheadSeconds());
}

void WaveformStrip::zoomToFit()
{
    syncView();
    view_.fit();
}

void WaveformStrip::zoomAround(double x, double factor)
{
    syncView();
    view_.zoomAround(x, factor);
}

QRect WaveformStrip::overviewRect() const
{
    return view_.overviewRect();
}

QRect WaveformStrip::rulerRect() const
{
    return view_.rulerRect();
}

QRect WaveformStrip::waveArea() const
{
    return view_.waveArea();
}

double WaveformStrip::playheadSeconds() const
{
    // Progress is a fraction of the file: 0.25 of 200 s gives 50 s. This does not sync, so callers
    // that need the current length call syncView before it.
    return double(playback_.progress()) * view_.range().total();
}

// ---- Preview playback ----

QString WaveformStrip::timeToString(float seconds)
{
    // The leading :: selects the free function; without it the name would find this member
    // instead.
    return QString::fromStdString(::timeToString(seconds));
}

void WaveformStrip::openAudioURL(const QUrl& url, double lengthSeconds)
{
    playback_.prepare(lengthSeconds);
    anchors_.reset(0);
    // Set before startAudio and viewChanged, since both take the path from mUrl_.
    mUrl_ = url;
    fine_->clear();
    view_.clear();
    // The waveform comes in the background; playback does not wait for it.
    if (url.isLocalFile()) {
        peaks_->start(url.toLocalFile());
        fine_->prepare(url.toLocalFile());
    } else
        peaks_->clear();
    // The player is opened before the view is synced because, when no length was given, the length
    // comes from the player.
    startAudio();
    syncView();
    view_.placeScrollBar();
    viewChanged();
}

void WaveformStrip::startAudio()
{
    // Only local files: a remote address gives a player that plays nothing.
    playback_.openPlayer(mUrl_.isLocalFile() ? mUrl_.toLocalFile() : QString());
}

void WaveformStrip::playAudio()
{
    playback_.playWhole();
}

void WaveformStrip::playAudioWithClipTime(float, float)
{
    playback_.playClip();
}

void WaveformStrip::setPlayClipTime(bool clip)
{
    playback_.setClip(clip);
}

void WaveformStrip::pauseAudio()
{
    playback_.pausePlay();
}

void WaveformStrip::stopAudio()
{
    playback_.stopAtStart();
}

void WaveformStrip::seekPlayer(double seconds)
{
    playback_.seekPlayhead(seconds);
}

qint64 WaveformStrip::getPlayerStatus() const
{
    return playback_.playState();
}

float WaveformStrip::fileDuration(const QUrl& url)
{
    return playback_.fileDuration(url.isLocalFile() ? url.toLocalFile() : QString());
}

// ---- Cut anchors ----

float WaveformStrip::setAnchorLeft()
{
    // Takes the play position in seconds. The marked span is part of the spoken description, so
    // each of the four anchor setters refreshes it.
    const float start = anchors_.placeLeft(playback_.playedSeconds(), currentDuration());
    describeForAssistiveTools();
    return start;
}

float WaveformStrip::setAnchorRight()
{
    const float end = anchors_.placeRight(playback_.playedSeconds(), currentDuration());
    describeForAssistiveTools();
    return end;
}

float WaveformStrip::setAnchorLeftAt(float fraction)
{
    const float start = anchors_.placeLeftAt(fraction, currentDuration());
    describeForAssistiveTools();
    return start;
}

float WaveformStrip::setAnchorRightAt(float fraction)
{
    const float end = anchors_.placeRightAt(fraction, currentDuration());
    describeForAssistiveTools();
    return end;
}

// ---- Split points ----

void WaveformStrip::setSplitMarks(SplitMarks marks)
{
    splits_.setMarks(std::move(marks));
}

void WaveformStrip::selectSplitPoint(int index)
{
    splits_.select(index);
}

int WaveformStrip::splitPointAt(double x) const
{
    // Looks at x alone; a caller that cares about the height, such as contextMenuEvent, checks
    // waveArea itself.
    return splits_.pointAt(x);
}

double WaveformStrip::xOfMs(double ms) const
{
    // splits_ also calls this through its placeMs callback, outside painting, so it cannot count
    // on an earlier sync.
    syncView();
    return view_.range().xAt(ms / 1000.0);
}

// ---- Drawing ----

void WaveformStrip::paintEvent(QPaintEvent*)
{
    // The calls below paint in stacking order: the waveform lies lowest, then the ruler, the
    // shading, the split marks and the playhead, with the overview last.
    syncView();
    const ViewRange& view = view_.range();
    QPainter painter(this);
    // Must come before the shading is painted, which uses knob_.height(); that is -1 until the
    // first load.
    knob_.load(height());
    PeaksView shown;
    // Held until the end of the function, because shown.fine is a bare pointer into it.
    const std::shared_ptr<const FinePeaks> fine = fine_->latest();
    // With the whole file in view, shown keeps its defaults and no fine peaks are handed over.
    if (!view.isWhole()) {
        shown.startSeconds = view.start();
        shown.spanSeconds = view.span();
        // Fine peaks arrive in their own time, so the path is compared to keep another file's
        // peaks out of the picture.
        if (fine && mUrl_.isLocalFile() && fine->path == mUrl_.toLocalFile()) {
            shown.fine = fine->buckets.get();
            shown.fineFirstSample = fine->firstSample;
        }
    }
    peaksPainter_->paint(painter, waveArea(), devicePixelRatioF(), peaks_->buckets().get(), currentDuration(), shown);
    ruler_.paint(painter, rulerRect(), view);
    SpanShadePainter::paint(painter, rect(), knob_.height(), anchors_.anchors(), view, !splits_.marks().points.empty());
    marksPainter_.paint(painter, waveArea(), splits_.marks(), [this](double ms) { return xOfMs(ms); });
    // Zoomed in, the playhead can lie far outside the strip, and converting a double beyond int's
    // range is undefined. At 48000 Hz and a sample per pixel, a playhead 24 hours past the view's
    // start is at x = 4,147,200,000; the clamp makes that 1,000,000, still out of sight.
    knob_.paint(painter,
                view.isWhole() ? wavegeometry::playheadX(playback_.progress(), width())
                               : int(std::clamp(std::floor(view.xAt(playheadSeconds())), -1e6, 1e6)),
                height());
    overview_.paint(painter, overviewRect(), devicePixelRatioF(), peaks_->buckets().get(), view, playheadSeconds());
}

// Assistive tools hear where the playhead stands, the marked span and the stretch in view.
void WaveformStrip::describeForAssistiveTools()
{
    // A name set by the owner is kept.
    if (accessibleName().isEmpty())
        setAccessibleName(platform::localized("bxmc"));
    const ViewRange& view = view_.range();
    const double total = view.total();
    const float left = anchors_.anchors().left();
    const float right = anchors_.anchors().right();
    // An anchor at 0 or below counts as not set. With 200 s in total, anchors 0.25 and 0.75 give
    // 50 s to 150 s, while -1 and 0 give 0 s to 200 s.
    const double from = left > 0 ? left * total : 0;
    const double to = right > 0 ? right * total : total;
    const QString text = platform::localized("bxsm")
                             .arg(timeToString(float(playheadSeconds())), timeToString(float(total)),
                                  timeToString(float(from)), timeToString(float(to)), timeToString(float(view.start())),
                                  timeToString(float(view.end())));
    // This runs on every playback report and view change; stopping at an unchanged text spares
    // assistive tools repeated events.
    if (text == described_)
        return;
    described_ = text;
    setAccessibleDescription(text);
    QAccessibleValueChangeEvent event(this, playheadSeconds());
    QAccessible::updateAccessibility(&event);
}

// ---- Events ----

// A click seeks the preview; it moves no anchor and turns a clip play into a whole-file play.
// A press on a split point takes it, and a press on the overview moves the zoomed view instead.
void WaveformStrip::mousePressEvent(QMouseEvent* event)
{
    if (playback_.playState() == STATUS_UNINITIALIZED) {
        qCInfo(splicerLog) << "STATUS_UNINITIALIZED";
        return;
    }
    syncView();
    // Split points are asked before the overview, and whichever takes the press ends the handling,
    // so no seek follows.
    if (splits_.press(event, waveArea().contains(event->position().toPoint())))
        return;
    if (view_.pressOverview(event->position()))
        return;
    const ViewRange& view = view_.range();
    float target = 0;
    if (!view.isWhole()) {
        // Zoomed, a click means the time drawn under it, to the pixel.
        target = float(view.timeAt(event->position().x()));
        seekPlayer(target);
    } else if (width() > 2 * kClickInset) {
        // Reached only above 12 px of width, as two insets of 6 px would leave nothing to click.
        // On a narrower strip nothing is sought and the log shows 0.
        const float fraction = wavegeometry::clickFraction(event->position().x(), width(), kClickInset);
        target = float(fraction * currentDuration());
        seekPlayer(target);
    }
    playback_.clicked();
    qCInfo(splicerLog).noquote() << QString::asprintf("Clicked time : %f", target);
}

void WaveformStrip::mouseMoveEvent(QMouseEvent* event)
{
    // A split point being dragged keeps the move to itself, so the view does not scroll along.
    if (splits_.drag(event))
        return;
    view_.dragOverview(event->position().x());
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent*)
{
    // Both are released, since the strip does not record which of them took the press.
    splits_.release();
    view_.release();
}

void WaveformStrip::wheelEvent(QWheelEvent* event)
{
    syncView();
    view_.wheel(event);
}

void WaveformStrip::keyPressEvent(QKeyEvent* event)
{
    if (splits_.key(event))
        return;
    // Tested as a bit, so Ctrl+Shift also passes, which layouts with plus on a shifted key need.
    // The window shortcuts normally take these keys first; this serves events that reach the
    // widget directly.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return zoomIn();
        case Qt::Key_Minus:
            return zoomOut();
        case Qt::Key_0:
            return zoomToFit();
        default:
            break;
        }
    }
    // The base class ignores keys it does not use, which lets the parent widget have them.
    QWidget::keyPressEvent(event);
}

void WaveformStrip::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = splitPointAt(event->pos().x());
    if (index < 0 || !waveArea().contains(event->pos()))
        return QWidget::contextMenuEvent(event);
    QMenu menu(this);
    QAction* remove = menu.addAction(platform::localized("scfgd"));
    // exec returns null when the menu is dismissed, which never equals remove, so nothing is
    // emitted then.
    if (menu.exec(event->globalPos()) == remove)
        emit splitPointRemoveRequested(index);
}

void WaveformStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new width must reach the view before the scroll bar is placed and fine peaks are
    // requested for it.
    syncView();
    view_.placeScrollBar();
    askFinePeaks();
}

void WaveformStrip::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag left unaccepted here never leads to a dropEvent.
    acceptAudioDrag(event);
}

void WaveformStrip::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QWidget::dragLeaveEvent(event);
}

void WaveformStrip::dropEvent(QDropEvent* event)
{
    takeAudioDrop(event);
}
