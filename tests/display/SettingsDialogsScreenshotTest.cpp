// Pictures of the settings dialogs, left in the build folder for a person to
// look at, and read back where the colour swatches must show their colours.
// It runs alone, so that no other test's window covers the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "display/dialogs/ColorProfileDialogs.h"
#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/ColorSwatchButton.h"
#include "display/dialogs/ConnectDialog.h"
#include "display/dialogs/DialogLookup.h"
#include "display/dialogs/FiltersDialog.h"
#include "display/dialogs/GeneralSettingsSheet.h"
#include "display/dialogs/SoundsDialog.h"
#include "resources/Resources.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"

namespace {

class SettingsScreenshotTest : public test::DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        InitPYMResources();
    }

    // A picture of the whole screen, named after what it shows, once the
    // window in it is drawn.
    static wxImage Picture(const std::string& name, wxWindow& shown)
    {
        EXPECT_TRUE(test::PumpUntil([&] { return HasContent(test::ScreenImage(), shown); })) << name;
        return test::ScreenPicture(PYM_BUILD_DIR, "settings-" + name + ".png");
    }

    // The swatch's inside, two pixels in from the sunken edge, is its colour;
    // the focus frame may cross it.
    static int OffPixels(const wxImage& picture, ColorSwatchButton& swatch)
    {
        wxRect rect = swatch.GetScreenRect();
        uint32_t color = swatch.GetColor();
        wxColour expected(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        int off = 0;
        for (int y = rect.y + 3; y < rect.GetBottom() - 2; ++y) {
            for (int x = rect.x + 3; x < rect.GetRight() - 2; ++x) {
                wxColour seen(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
                if (seen != expected)
                    ++off;
            }
        }
        return off;
    }
    static int Inside(ColorSwatchButton& swatch)
    {
        wxRect rect = swatch.GetScreenRect();
        return (rect.width - 6) * (rect.height - 6);
    }
    static bool SwatchShows(const wxImage& picture, ColorSwatchButton& swatch)
    {
        return picture.IsOk() && OffPixels(picture, swatch) < Inside(swatch) / 4;
    }
    static void ExpectSwatchShows(const wxImage& picture, ColorSwatchButton& swatch)
    {
        ASSERT_TRUE(picture.IsOk());
        EXPECT_LT(OffPixels(picture, swatch), Inside(swatch) / 4) << swatch.GetName();
        EXPECT_GT(Inside(swatch), 100) << swatch.GetName();
        // The whole box shows: its right-hand and bottom edges stand out
        // from the background as its left-hand and top edges do.
        const wxRect rect = swatch.GetScreenRect();
        const int middleX = rect.x + rect.width / 2;
        const int middleY = rect.y + rect.height / 2;
        auto at = [&picture](int x, int y) {
            return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        };
        EXPECT_EQ(at(rect.GetRight(), middleY), kColorSwatchFrame) << swatch.GetName() << ", right";
        EXPECT_EQ(at(middleX, rect.GetBottom()), kColorSwatchFrame) << swatch.GetName() << ", bottom";
        EXPECT_EQ(at(rect.x, middleY), kColorSwatchFrame) << swatch.GetName() << ", left";
    }
    // Waits until every swatch shows its colour on the screen.
    template <typename Keys, typename Find>
    static void AwaitSwatches(const Keys& keys, const Find& find)
    {
        EXPECT_TRUE(test::PumpUntil([&] {
            const wxImage screen = test::ScreenImage();
            for (const auto& key : keys) {
                if (!SwatchShows(screen, *find(key)))
                    return false;
            }
            return true;
        }));
    }

    // Something is drawn on the window: its picture is not one flat colour.
    static bool HasContent(const wxImage& picture, wxWindow& window)
    {
        if (!picture.IsOk())
            return false;
        wxRect rect = window.GetScreenRect().Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
        std::set<uint32_t> colours;
        for (int y = rect.y; y < rect.GetBottom(); y += 3) {
            for (int x = rect.x; x < rect.GetRight(); x += 3)
                colours.insert(picture.GetRed(x, y) | picture.GetGreen(x, y) << 8 | picture.GetBlue(x, y) << 16);
        }
        return colours.size() > 3u;
    }
    static void ExpectContent(const wxImage& picture, wxWindow& window)
    {
        ASSERT_TRUE(picture.IsOk());
        EXPECT_TRUE(HasContent(picture, window));
    }
};

TEST_F(SettingsScreenshotTest, EveryDialogAndPage)
{
    profile->SetColor("Default", "ColorBackground", 0x000000);
    profile->SetColor("Night", "ColorAirport", 0x3080F0);
    profile->SetColor("Night", "ColorTracked", 0x00C000);
    profile->SetInt("ColorStripArrivals", 0xBFAFCF);
    profile->SetInt("ColorStripVFR", 0x2040E0);
    profile->SetString("SoundConnect", "connect.wav");
    profile->SetInt("ASELKey", 107);
    profile->SetInt("CSELKey", 220);
    profile->SetInt("VisRange", 150);

    GeneralSettingsSheet sheet(nullptr, *profile);
    sheet.SetPosition(wxPoint(40, 40));
    test::RunModal(sheet, [&] {
        for (const SettingsPageSpec& spec : SettingsPages()) {
            sheet.SelectPage(spec.page);
            if (spec.page == SettingsPage::FlightStrips) {
                AwaitSwatches(StripColorSwatches(), [&](const ColorSwatch& swatch) {
                    return FindControl<ColorSwatchButton>(&sheet, swatch.key);
                });
            }
            wxImage picture = Picture(std::string("general-") + spec.panelName, *sheet.GetPageWindow(spec.page));
            ExpectContent(picture, *sheet.GetPageWindow(spec.page));
            if (spec.page == SettingsPage::FlightStrips) {
                for (const ColorSwatch& swatch : StripColorSwatches())
                    ExpectSwatchShows(picture, *FindControl<ColorSwatchButton>(&sheet, swatch.key));
            }
        }
    });

    ColorProfilesDialog profiles(nullptr, *profile);
    profiles.SetPosition(wxPoint(40, 40));
    test::RunModal(profiles, [&] {
        profiles.GetList()->SetStringSelection("Night");
        ExpectContent(Picture("color-profiles", profiles), profiles);
    });

    EditedColorProfileName() = "Night";
    ModifyColorProfileDialog editor(nullptr, *profile);
    editor.SetPosition(wxPoint(40, 40));
    test::RunModal(editor, [&] {
        const std::vector<const char*> keys = {"ColorAirport", "ColorTracked", "ColorBackground", "ColorStickyBorder"};
        AwaitSwatches(keys, [&](const char* key) { return FindControl<ColorSwatchButton>(&editor, key); });
        wxImage picture = Picture("modify-color-profile", editor);
        for (const char* key : keys)
            ExpectSwatchShows(picture, *FindControl<ColorSwatchButton>(&editor, key));
        EXPECT_EQ(FindControl<ColorSwatchButton>(&editor, "ColorAirport")->GetColor(), 0x3080F0u);
    });

    PYMDisplay* main = Open(700, 40, 400, 300);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    FiltersDialog filters(main->GetWindow(), *main->GetScope(), *profile);
    filters.SetPosition(wxPoint(40, 40));
    test::RunModal(filters, [&] { ExpectContent(Picture("filters", filters), filters); });

    SoundsDialog sounds(main->GetWindow(), *profile);
    sounds.SetPosition(wxPoint(40, 40));
    test::RunModal(sounds, [&] { ExpectContent(Picture("sounds", sounds), sounds); });
}

// Real key presses through the X server reach a hotkey box: a held left
// Shift is taken, not the letter, and Tab is a hotkey like any other key.
TEST_F(SettingsScreenshotTest, HotkeyBoxesTakeRealKeys)
{
    profile->SetInt("ASELKey", 107);
    profile->SetInt("CSELKey", 220);
    GeneralSettingsSheet sheet(nullptr, *profile);
    sheet.SetPosition(wxPoint(40, 40));
    test::RunModal(sheet, [&] {
        sheet.SelectPage(SettingsPage::Hotkeys);
        auto* asel = FindControl<wxTextCtrl>(&sheet, "ASELKey");
        auto* csel = FindControl<wxTextCtrl>(&sheet, "CSELKey");
        ASSERT_NE(csel, nullptr);
        sheet.Raise();
        asel->SetFocus();
        ASSERT_TRUE(test::PumpUntil([&] { return asel->HasFocus() && test::HasXFocus(asel); }));
        wxUIActionSimulator keys;
        keys.KeyDown(WXK_SHIFT);
        keys.KeyDown('A');
        keys.KeyUp('A');
        keys.KeyUp(WXK_SHIFT);
        EXPECT_TRUE(test::PumpUntil([&] { return asel->GetValue() == "Left Shift"; })) << asel->GetValue();
        keys.Char(WXK_TAB);
        EXPECT_TRUE(test::PumpUntil([&] { return asel->GetValue() == "Tab"; })) << asel->GetValue();
        EXPECT_TRUE(asel->HasFocus()) << "Tab does not move on";
        keys.Char(WXK_F5);
        EXPECT_TRUE(test::PumpUntil([&] { return asel->GetValue() == "F5"; })) << asel->GetValue();
        EXPECT_EQ(sheet.GetState().pendingAselKey, 0x74);
        EXPECT_EQ(csel->GetValue(), "\\");
        test::Click(sheet.FindWindow(wxID_OK));
    });
    EXPECT_EQ(profile->GetInt("ASELKey"), 0x74);
    EXPECT_EQ(profile->GetInt("CSELKey"), 220);
}

// Digits typed through the X server go into a number box and set its
// number; a letter does not go in, and a number outside the field's range
// is brought into it when the box is left.
TEST_F(SettingsScreenshotTest, NumberBoxesTakeTypedDigits)
{
    profile->SetInt("RingSpacing", 5);
    profile->SetInt("CenterlineLength", 10);
    GeneralSettingsSheet sheet(nullptr, *profile);
    sheet.SetPosition(wxPoint(40, 40));
    test::RunModal(sheet, [&] {
        sheet.SelectPage(SettingsPage::Miscellaneous);
        auto* spacing = FindControl<wxTextCtrl>(&sheet, "RingSpacing");
        auto* centerline = FindControl<wxTextCtrl>(&sheet, "CenterlineLength");
        ASSERT_NE(spacing, nullptr);
        ASSERT_NE(centerline, nullptr);
        sheet.Raise();
        wxUIActionSimulator keys;
        auto typeInto = [&](wxTextCtrl* box, const char* text) {
            box->SetFocus();
            ASSERT_TRUE(test::PumpUntil([&] { return box->HasFocus() && test::HasXFocus(box); }));
            box->SelectAll();
            keys.Text(text);
        };
        typeInto(spacing, "1x2");
        EXPECT_TRUE(test::PumpUntil([&] { return spacing->GetValue() == "12"; })) << spacing->GetValue();
        typeInto(centerline, "75");
        EXPECT_TRUE(test::PumpUntil([&] { return centerline->GetValue() == "75"; })) << centerline->GetValue();
        spacing->SetFocus();
        EXPECT_TRUE(test::PumpUntil([&] { return centerline->GetValue() == "50"; })) << centerline->GetValue();
        Picture("number-boxes-typed", sheet);
        test::Click(sheet.FindWindow(wxID_OK));
    });
    EXPECT_EQ(profile->GetInt("RingSpacing"), 12);
    EXPECT_EQ(profile->GetInt("CenterlineLength"), 50);
}

// Letters typed key by key through the X server into the upper-case fields
// of the Connect dialog and of the General settings come out as capitals in
// the order typed (the toolkit's own upper-casing put each key before the
// one typed earlier: EDDM came out MDDE), also where the caret stands inside
// the text or a selection is typed over.
TEST_F(SettingsScreenshotTest, UpperCaseFieldsKeepTheTypedOrder)
{
    struct TypingRow {
        std::string before;
        long from;  // the selection typed over, or the caret when to == from
        long to;
        const char* keys;
        std::string expected;
        const char* note;
    };
    const TypingRow rows[] = {
        {"", 0, 0, "eddm", "EDDM", "typed into an empty field"},
        {"EDDM", 2, 2, "x1y", "EDX1YDM", "typed at the caret inside the text"},
        {"EDDF EDDM", 0, 4, "lowg", "LOWG EDDM", "typed over a selection"},
        {"", 0, 0, "lszh", "LSZH", "z, the last small letter"},
    };
    auto typeRows = [&](wxTopLevelWindow& dialog, wxTextCtrl& field) {
        dialog.Raise();
        field.SetFocus();
        ASSERT_TRUE(test::PumpUntil([&] { return field.HasFocus() && test::HasXFocus(&field); }));
        for (const TypingRow& row : rows) {
            SCOPED_TRACE(row.note);
            field.ChangeValue(row.before);
            field.SetSelection(row.from, row.to);
            wxUIActionSimulator keys;
            keys.Text(row.keys);
            EXPECT_TRUE(test::PumpUntil([&] { return field.GetValue() == row.expected; })) << field.GetValue();
        }
    };

    ConnectDialog connect(nullptr, *profile);
    connect.SetPosition(wxPoint(40, 40));
    test::RunModal(connect, [&] {
        auto* callsign = FindControl<wxTextCtrl>(&connect, "Callsign");
        ASSERT_NE(callsign, nullptr);
        typeRows(connect, *callsign);
        // Pasted with the keyboard at the caret: capitals too, the caret behind them.
        struct PasteRow {
            long caret;
            const char* pasted;
            const char* expected;
            long caretAfter;
            const char* note;
        };
        const PasteRow pastes[] = {
            {4, "_app", "EDDM_APP", 8, "pasted at the end"},
            {2, "x1y", "EDX1YDM", 5, "pasted inside the text"},
        };
        for (const PasteRow& paste : pastes) {
            SCOPED_TRACE(paste.note);
            ASSERT_TRUE(wxTheClipboard->Open());
            wxTheClipboard->SetData(new wxTextDataObject(paste.pasted));
            wxTheClipboard->Close();
            callsign->ChangeValue("EDDM");
            callsign->SetInsertionPoint(paste.caret);
            wxUIActionSimulator keys;
            keys.Char('v', wxMOD_CONTROL);
            EXPECT_TRUE(test::PumpUntil([&] { return callsign->GetValue() == paste.expected; })) << callsign->GetValue();
            EXPECT_EQ(callsign->GetInsertionPoint(), paste.caretAfter);
        }
    });

    GeneralSettingsSheet sheet(nullptr, *profile);
    sheet.SetPosition(wxPoint(40, 40));
    test::RunModal(sheet, [&] {
        sheet.SelectPage(SettingsPage::Airspace);
        for (const char* key : {"ArrivalFields", "DepartureFields"}) {
            SCOPED_TRACE(key);
            auto* fields = FindControl<wxTextCtrl>(&sheet, key);
            ASSERT_NE(fields, nullptr);
            typeRows(sheet, *fields);
        }
    });
}

}  // namespace
