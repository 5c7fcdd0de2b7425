// SPDX-License-Identifier: GPL-3.0-or-later
// The three help controls open the page whose address is the localised text of "url".
#include "tests/ui/MainWindowFixture.h"

#include "platform/Localization.h"
#include "platform/Workspace.h"

#include <QAction>
#include <QToolButton>

namespace {

// Presses the two help buttons and triggers the menu action of a given window while a recorder
// collects the addresses they open, in order of pressing. The tests compare that list with the
// localised text of "url", which an override can replace for the length of a test.
std::vector<QUrl> pressAllHelpControls(MainWindowController& c)
{
    platform::WorkspaceRecorder workspace;
    widgetOf<QToolButton>(c.window(), "mButtonHowTo")->click();
    widgetOf<QToolButton>(c.window(), "mButCutHelp")->click();
    widgetOf<QAction>(c.window(), "actionHelp")->trigger();
    return workspace.openedUrls;
}

} // namespace

TEST_F(MainWindowTest, AllHelpControlsOpenTheLocalisedAddress)
{
    const QUrl page(platform::localized("url"));
    ASSERT_TRUE(page.scheme().startsWith("http"));
    EXPECT_EQ(pressAllHelpControls(*controller), (std::vector<QUrl>{page, page, page}));
    EXPECT_EQ(widget<QToolButton>("mButtonHowTo")->toolTip(), page.toString());
}

TEST_F(MainWindowTest, AnotherLocalisedAddressChangesThePageAndTheTooltip)
{
    platform::LocalizationOverride texts({{"url", "https://help.example.org/zh/"}});
    // Built while the override is in force, so that its tooltip can be checked against the new
    // address too.
    MainWindowController other;
    const QUrl page(QStringLiteral("https://help.example.org/zh/"));
    EXPECT_EQ(pressAllHelpControls(other), (std::vector<QUrl>{page, page, page}));
    EXPECT_EQ(widgetOf<QToolButton>(other.window(), "mButtonHowTo")->toolTip(), page.toString());
}

TEST_F(MainWindowTest, AnAddressThatIsNotAWebAddressOpensNothing)
{
    for (const char* text : {"url", "help/index.html", "", "file:///etc/passwd"}) {
        SCOPED_TRACE(text);
        platform::LocalizationOverride texts({{"url", QString::fromLatin1(text)}});
        // The fixture's window was built before the override, so the address has to be read and
        // checked at each press.
        EXPECT_TRUE(pressAllHelpControls(*controller).empty());
    }
}
