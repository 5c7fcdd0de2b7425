// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/WaveformStrip.h"

#include <QAccessible>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <cmath>

#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"
#include "waveform/RangePeaksLoader.h"
#include "player/PreviewDecoder.h"
#include "player/PreviewPlayer.h"
#include "platform/SystemLog.h"
#include "waveform/WaveGeometry.h"

WaveformStrip::WaveformStrip(QWidget* parent)
    : QWidget(parent), peaks_(std::make_unique<PeaksLoader>()), peaksPainter_(std::make_unique<PeaksPainter>()),
      fine_(std::make_unique<RangePeaksLoader>()), scroll_(new QScrollBar(Qt::Horizontal, this))
{
    connect(peaks_.get(), &PeaksLoader::changed, this, [this] {
        // The peaks bring the sample rate, which sets how far the view may zoom.
        syncView();
        update();
    });
    connect(fine_.get(), &RangePeaksLoader::changed, this, qOverload<>(&QWidget::update));
    scroll_->hide();
    scroll_->setFocusPolicy(Qt::NoFocus);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (placingScrollBar_)
            return;
        view_.setStart(value * std::max(view_.secondsPerPixel(), view_.total() / 1e9));
        viewChanged();
    });
    setFocusPolicy(Qt::StrongFocus);
    // The zoom keys work wherever the focus is in the strip's window, not only on the strip.
    const struct { QKeySequence keys; void (WaveformStrip::*zoom)(); } zoomKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &WaveformStrip::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &WaveformStrip::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &WaveformStrip::zoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &WaveformStrip::zoomToFit},
    };
    for (const auto& key : zoomKeys) {
        auto* shortcut = new QShortcut(key.keys, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, key.zoom);
    }
    initView();
    describeForAssistiveTools();
}

WaveformStrip::~WaveformStrip() = default;

void WaveformStrip::initView()
{
    qCInfo(splicerLog) << "Init View";
    playProgress_ = 0;
    anchors_.reset(-1);
    mPlayerClipFlag_ = false;
    playerStatus_ = STATUS_READY;
    setAcceptDrops(true);
}

void WaveformStrip::setTextField(QWidget* startPoint, QWidget* endTime, QWidget* clipTime, QWidget* playedTime)
{
    mTextStartPoint_ = startPoint;
    mTextEndPoint_ = endTime;
    mTextClipTime_ = clipTime;
    mTextPlayedTime_ = playedTime;
}

void WaveformStrip::setTextTotalTime(QWidget* totalTime)
{
    mTextTotalTime_ = totalTime;
}

QRect WaveformStrip::waveRect() const
{
    return QRect(0, 0, width(), height());
}

// The playhead takes the strip's height at the first drawing and keeps it; so does the shading.
void WaveformStrip::loadKnob()
{
    if (knobHeight_ >= 0)
        return;
    knobHeight_ = height();
    const QPixmap natural = platform::namedPixmap(QStringLiteral("mp_thumb"));
    if (!natural.isNull())
        mCustomKnob_ = platform::namedPixmap(QStringLiteral("mp_thumb"), QSize(natural.width(), knobHeight_));
}

void WaveformStrip::paintEvent(QPaintEvent*)
{
    syncView();
    QPainter painter(this);
    loadKnob();
    PeaksView shown;
    const std::shared_ptr<const FinePeaks> fine = fine_->latest();
    if (!view_.isWhole()) {
        shown.startSeconds = view_.start();
        shown.spanSeconds = view_.span();
        if (fine && mUrl_.isLocalFile() && fine->path == mUrl_.toLocalFile()) {
            shown.fine = fine->buckets.get();
            shown.fineFirstSample = fine->firstSample;
        }
    }
    peaksPainter_->paint(painter, waveArea(), devicePixelRatioF(), peaks_->buckets().get(), currentDuration(), shown);
    ruler_.paint(painter, rulerRect(), view_);
    drawAnchor(painter);
    marksPainter_.paint(painter, waveArea(), marks_, [this](double ms) { return xOfMs(ms); });
    if (!mCustomKnob_.isNull()) {
        const int x = view_.isWhole() ? wavegeometry::playheadX(playProgress_, width())
                                      : int(std::clamp(std::floor(view_.xAt(playheadSeconds())), -1e6, 1e6));
        painter.drawPixmap(x, height() - mCustomKnob_.height(), mCustomKnob_);
    }
    overview_.paint(painter, overviewRect(), devicePixelRatioF(), peaks_->buckets().get(), view_, playheadSeconds());
}

// With split points Start writes the parts, not the span: its shading steps back then.
void WaveformStrip::drawAnchor(QPainter& painter)
{
    const float alpha = marks_.points.empty() ? 0.6f : 0.18f;
    const QColor shade = QColor::fromRgbF(0.98f, 0.97f, 0.08f, alpha);
    const QVector<QRectF> rects =
        view_.isWhole() ? wavegeometry::shadeRects(anchors_.left(), anchors_.right(), width(), height(), knobHeight_)
                        : wavegeometry::shadeRectsAt(anchors_.left() > 0 ? xOfFraction(anchors_.left()) : std::nan(""),
                                                     anchors_.right() > 0 ? xOfFraction(anchors_.right()) : std::nan(""), width(),
                                                     height(), knobHeight_);
    for (const QRectF& rect : rects)
        painter.fillRect(rect, shade);
}

// Assistive tools hear where the playhead stands, the marked span and the stretch in view.
void WaveformStrip::describeForAssistiveTools()
{
    if (accessibleName().isEmpty())
        setAccessibleName(platform::localized("bxmc"));
    const double total = view_.total();
    const double from = anchors_.left() > 0 ? anchors_.left() * total : 0;
    const double to = anchors_.right() > 0 ? anchors_.right() * total : total;
    const QString text = platform::localized("bxsm")
                             .arg(timeToString(float(playheadSeconds())), timeToString(float(total)),
                                  timeToString(float(from)), timeToString(float(to)),
                                  timeToString(float(view_.start())), timeToString(float(view_.end())));
    if (text == described_)
        return;
    described_ = text;
    setAccessibleDescription(text);
    QAccessibleValueChangeEvent event(this, playheadSeconds());
    QAccessible::updateAccessibility(&event);
}
