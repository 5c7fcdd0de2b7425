// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/customViewWaveForm.h"

#include <QPainter>

#include "platform/NamedImage.h"
#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"
#include "player/PreviewDecoder.h"
#include "player/PreviewPlayer.h"
#include "platform/SystemLog.h"
#include "waveform/WaveGeometry.h"

customViewWaveForm::customViewWaveForm(QWidget* parent)
    : QWidget(parent), peaks_(std::make_unique<PeaksLoader>()), peaksPainter_(std::make_unique<PeaksPainter>())
{
    connect(peaks_.get(), &PeaksLoader::changed, this, qOverload<>(&QWidget::update));
    initView();
}

// Defined here, where the types held by unique_ptr are complete; the header only forward-declares
// them.
customViewWaveForm::~customViewWaveForm() = default;

void customViewWaveForm::initView()
{
    qCInfo(splicerLog) << "Init View";
    playProgress_ = 0;
    // -1 marks an anchor that has not been placed.
    leftVal_ = -1;
    rightVal_ = -1;
    mPlayerClipFlag_ = false;
    playerStatus_ = STATUS_READY;
    setAcceptDrops(true);
}

void customViewWaveForm::setTextField(QWidget* startPoint, QWidget* endTime, QWidget* clipTime, QWidget* playedTime)
{
    // Kept as QPointers, which turn null if a field's widget is deleted first.
    mTextStartPoint_ = startPoint;
    mTextEndPoint_ = endTime;
    mTextClipTime_ = clipTime;
    mTextPlayedTime_ = playedTime;
}

void customViewWaveForm::setTextPlayedTime_1(QWidget* totalTime)
{
    mTextPlayedTime_1_ = totalTime;
}

QRect customViewWaveForm::waveRect() const
{
    return QRect(0, 0, width(), height());
}

// The playhead takes the strip's height at the first drawing and keeps it; so does the shading.
void customViewWaveForm::loadKnob()
{
    if (knobHeight_ >= 0)
        return;
    // Set before the image is looked up, so the shading has its height even when there is no
    // image.
    knobHeight_ = height();
    // Loaded once for its natural width, then again at the strip's height: a 20 by 60 image on a
    // 150 px strip is requested as 20 by 150.
    const QPixmap natural = platform::namedPixmap(QStringLiteral("mp_thumb"));
    if (!natural.isNull())
        mCustomKnob_ = platform::namedPixmap(QStringLiteral("mp_thumb"), QSize(natural.width(), knobHeight_));
}

void customViewWaveForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Must precede drawAnchor, which passes knobHeight_ on for the shading.
    loadKnob();
    peaksPainter_->paint(painter, size(), devicePixelRatioF(), peaks_->buckets().get(), currentDuration());
    drawAnchor(painter);
    if (!mCustomKnob_.isNull()) {
        const int x = wavegeometry::playheadX(playProgress_, width());
        // Aligned to the bottom: a 150 px image on a strip since grown to 200 px is drawn from y =
        // 50.
        painter.drawPixmap(x, height() - mCustomKnob_.height(), mCustomKnob_);
    }
}

void customViewWaveForm::drawAnchor(QPainter& painter)
{
    const QColor shade = QColor::fromRgbF(0.98f, 0.97f, 0.08f, 0.6f);
    // The anchors go in as fractions, -1 included, and shadeRects turns them into the rectangles
    // to fill.
    for (const QRectF& rect : wavegeometry::shadeRects(leftVal_, rightVal_, width(), height(), knobHeight_))
        painter.fillRect(rect, shade);
}
