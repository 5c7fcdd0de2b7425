// SPDX-License-Identifier: GPL-3.0-or-later
// The joiner settings dialog: its fill from the profile, OK, Cancel, Escape and the close button.
#include "model/OutputSettings.h"
#include "platform/ModalSession.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/JoinerSettingWindowController.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString plistEntry(const QString& name, const QString& items)
{
    return QStringLiteral("<dict><key>name</key><string>%1</string><key>setInfo</key><array>%2</array></dict>")
        .arg(name, items);
}

QString plistItem(const QString& name, const QStringList& values)
{
    QString strings;
    for (const QString& v : values)
        strings += QStringLiteral("<string>%1</string>").arg(v);
    return QStringLiteral("<dict><key>name</key><string>%1</string><key>arrayValue</key><array>%2</array></dict>")
        .arg(name, strings);
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class JoinerSetting : public ::testing::Test {
protected:
    void SetUp() override { currentSetting() = OutputSettings(); }
    void TearDown() override { currentSetting() = OutputSettings(); }

    QString writeProfile(const QString& entries)
    {
        const QString path = dir.filePath("profile.plist");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream(&file) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" << entries
                           << "</array></plist>";
        return path;
    }

    // Opens the dialog as the settings button does and acts on it once it is up.
    void runDialog(JoinerSettingWindowController& dialog, const std::function<void()>& act)
    {
        bool shown = false;
        platform::ModalSessionObserver observer([&](QWidget* window) {
            shown = window == widget<QDialog>("mWindow") && window->isVisible();
            act();
        });
        dialog.runModal(QStringLiteral("Output settings"));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(widget<QDialog>("mWindow")->isVisible());
        EXPECT_EQ(widget<QDialog>("mWindow")->windowTitle(), "Output settings");
    }

    // A widget of the dialog under `parent` by its object name.
    template <class W>
    W* widget(const char* objectName) const
    {
        return widgetOf<W>(&parent, objectName);
    }

    void pressKey(QWidget* window, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
    }

    QWidget parent;
    QTemporaryDir dir;
};

TEST_F(JoinerSetting, BundledProfileFillsTheBoxesOnceWithTheThirdBitRate)
{
    JoinerSettingWindowController dialog(&parent);
    EXPECT_EQ(itemsOf(widget<QComboBox>("mComboFormat")), QStringList{"MP3"});
    EXPECT_FALSE(widget<QComboBox>("mComboFormat")->isEnabled());
    EXPECT_EQ(widget<QComboBox>("mComboEncoder")->currentText(), "MP3 (LAME)");
    EXPECT_EQ(widget<QComboBox>("mComboBitrate")->currentText(), "128 kbit/s");
    EXPECT_EQ(widget<QComboBox>("mComboSample")->currentText(), "44100 Hz");
    EXPECT_EQ(widget<QComboBox>("mComboChannel")->currentText(), "2 (stereo)");

    runDialog(dialog, [&] { widget<QPushButton>("mButOK")->click(); });
    const OutputSettings& s = currentSetting();
    EXPECT_EQ(s.aEncoder(), "MP3 (LAME)");
    EXPECT_EQ(s.aBitrate(), "128 kbit/s");
    EXPECT_EQ(s.aSamplerate(), "44100 Hz");
    EXPECT_EQ(s.aChannels(), "2 (stereo)");
    EXPECT_TRUE(dialog.hasChoice());
    runDialog(dialog, [&] { widget<QPushButton>("mButCancel")->click(); });
    EXPECT_EQ(widget<QComboBox>("mComboBitrate")->count(), 8); // not filled again
}

// Two entries accumulate in the same boxes; a box too short for the index it selects shows
// its last value rather than nothing.
TEST_F(JoinerSetting, EntriesAccumulateAndAShortBoxSelectsItsLastValue)
{
    const QString path = writeProfile(
        plistEntry("First", plistItem("encoder", {"e1", "e2"}) + plistItem("bitrate", {"64", "96"}) +
                                plistItem("Sample", {"8000"}) + plistItem("other", {"x"})) +
        plistEntry("Second", plistItem("encoder", {"e3", "e4"})) + plistEntry("Third", ""));
    JoinerSettingWindowController dialog(&parent, path);
    EXPECT_EQ(itemsOf(widget<QComboBox>("mComboEncoder")), (QStringList{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(widget<QComboBox>("mComboEncoder")->currentText(), "e1");
    EXPECT_EQ(widget<QComboBox>("mComboBitrate")->currentText(), "96");
    EXPECT_EQ(widget<QComboBox>("mComboSample")->count(), 0); // names compare exactly
    EXPECT_EQ(widget<QComboBox>("mComboFormat")->currentText(), "Second");
}

// Without a profile the boxes are empty; OK must not write empty values that a run reads as 0.
TEST_F(JoinerSetting, OkWithEmptyBoxesKeepsTheProfile)
{
    currentSetting().setASamplerate("22050");
    currentSetting().setAChannels("1");
    currentSetting().setABitrate("128");
    JoinerSettingWindowController dialog(&parent, dir.filePath("missing.plist"));
    EXPECT_EQ(widget<QComboBox>("mComboBitrate")->count(), 0);
    runDialog(dialog, [&] { widget<QPushButton>("mButOK")->click(); });
    EXPECT_EQ(currentSetting().aSamplerate(), "22050");
    EXPECT_EQ(currentSetting().aChannels(), "1");
    EXPECT_EQ(currentSetting().aBitrate(), "128");
}

// Cancel, Escape and the title bar's close button end the dialog without writing; the boxes
// keep what the user picked.
TEST_F(JoinerSetting, CancelEscapeAndCloseLeaveTheProfileButKeepTheSelection)
{
    JoinerSettingWindowController dialog(&parent);
    const std::vector<std::function<void()>> closers = {
        [&] { widget<QPushButton>("mButCancel")->click(); },
        [&] { pressKey(widget<QDialog>("mWindow"), Qt::Key_Escape); },
        [&] { widget<QDialog>("mWindow")->close(); },
    };
    int sample = 0;
    for (const auto& close : closers) {
        ++sample;
        runDialog(dialog, [&] {
            widget<QComboBox>("mComboSample")->setCurrentIndex(sample);
            close();
        });
        EXPECT_TRUE(currentSetting().aSamplerate().empty()) << sample;
        EXPECT_EQ(widget<QComboBox>("mComboSample")->currentIndex(), sample);
        EXPECT_FALSE(dialog.hasChoice());
    }
    runDialog(dialog, [&] { pressKey(widget<QDialog>("mWindow"), Qt::Key_Return); });
    EXPECT_EQ(currentSetting().aSamplerate(), "22050 Hz"); // Return presses OK
}

// What OK chose is written again over what a later add left.
TEST_F(JoinerSetting, TheChoiceIsAppliedAgainAfterTheProfileChanged)
{
    JoinerSettingWindowController dialog(&parent);
    dialog.applyChoice(); // nothing chosen yet: nothing written
    EXPECT_TRUE(currentSetting().aSamplerate().empty());
    runDialog(dialog, [&] {
        widget<QComboBox>("mComboSample")->setCurrentText("48000 Hz");
        widget<QComboBox>("mComboChannel")->setCurrentText("1 (mono)");
        widget<QComboBox>("mComboBitrate")->setCurrentText("192 kbit/s");
        widget<QPushButton>("mButOK")->click();
    });
    currentSetting().setASamplerate("44100");
    currentSetting().setAChannels("2");
    currentSetting().setABitrate("128");
    dialog.applyChoice();
    EXPECT_EQ(currentSetting().aSamplerate(), "48000 Hz");
    EXPECT_EQ(currentSetting().aChannels(), "1 (mono)");
    EXPECT_EQ(currentSetting().aBitrate(), "192 kbit/s");
}

// The ID3v2 version offers the first file's own first; only OK takes a choice, and it stays
// with the dialog, not the shared profile.
TEST_F(JoinerSetting, Id3v2VersionIsTakenOnlyByOk)
{
    JoinerSettingWindowController dialog(&parent);
    EXPECT_EQ(itemsOf(widget<QComboBox>("mComboId3v2")), (QStringList{"Same as the first file", "ID3v2.3", "ID3v2.4"}));
    EXPECT_EQ(dialog.id3v2Version(), 0);
    runDialog(dialog, [&] {
        widget<QComboBox>("mComboId3v2")->setCurrentIndex(1);
        widget<QPushButton>("mButCancel")->click();
    });
    EXPECT_EQ(dialog.id3v2Version(), 0);
    runDialog(dialog, [&] { widget<QPushButton>("mButOK")->click(); });
    EXPECT_EQ(dialog.id3v2Version(), 3);
    runDialog(dialog, [&] {
        widget<QComboBox>("mComboId3v2")->setCurrentIndex(2);
        widget<QPushButton>("mButOK")->click();
    });
    EXPECT_EQ(dialog.id3v2Version(), 4);
}

// Loudness is left alone until OK takes a choice; a number is taken from the box beside the
// choice, which only that choice enables.
TEST_F(JoinerSetting, LoudnessIsOffUntilOkTakesAChoice)
{
    JoinerSettingWindowController dialog(&parent);
    EXPECT_EQ(itemsOf(widget<QComboBox>("mComboLoudness")),
              (QStringList{"Off", "Podcast −16 LUFS", "Audiobook (ACX)", "Target"}));
    EXPECT_FALSE(dialog.loudness().on());
    EXPECT_FALSE(widget<QDoubleSpinBox>("mSpinLoudness")->isEnabled());
    runDialog(dialog, [&] {
        widget<QComboBox>("mComboLoudness")->setCurrentIndex(1);
        widget<QPushButton>("mButCancel")->click();
    });
    EXPECT_FALSE(dialog.loudness().on());
    const struct {
        int choice;
        double number;
        std::string kept;
    } cases[] = {{1, -30, "podcast"}, {2, -30, "acx"}, {3, -23.5, "-23.5"}, {0, -30, ""}};
    for (const auto& c : cases) {
        runDialog(dialog, [&] {
            widget<QComboBox>("mComboLoudness")->setCurrentIndex(c.choice);
            EXPECT_EQ(widget<QDoubleSpinBox>("mSpinLoudness")->isEnabled(), c.choice == 3);
            widget<QDoubleSpinBox>("mSpinLoudness")->setValue(c.number);
            widget<QPushButton>("mButOK")->click();
        });
        EXPECT_EQ(dialog.loudness().text(), c.kept);
    }
}

} // namespace
