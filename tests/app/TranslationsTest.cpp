#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "account/SettingsManager.h"
#include "app/Game.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/CollectionManager.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Label {
    std::string text;
    std::string drawn;    // what is drawn: a label that shrinks to its box may still cut its end
    engine::Vec2 needed;  // what the drawn text takes
    engine::Rect box;
};
using Labels = std::map<std::string, Label>;

// The screen sizes a player meets: the reference, a long phone, a small window.
struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{1920, 1080}, {2340, 1080}, {1280, 720}};

void Collect(const engine::SceneObject& o, const std::string& path, Labels& out, engine::Painter& painter) {
    const std::string here = path + "/" + o.name;
    if (const auto* t = o.GetBehaviour<engine::ui::Text>()) {
        // A section of the swipe menu shrinks while it is not the one shown: measure its boxes at
        // their full size, as the player reads them.
        engine::Rect box = engine::ui::RectTransform::CanvasRectOf(o);
        const engine::Vec2 scale = engine::ui::RectTransform::CanvasScaleOf(o);
        if (scale.x > 0 && scale.y > 0) box = {box.x, box.y, box.w / scale.x, box.h / scale.y};
        Label l{t->text, t->text, t->PreferredSize(painter), box};
        if (t->fitToWidth && !t->style.wrap) {
            engine::TextStyle style = t->style;
            l.drawn = t->FittedText(painter, l.box.w, style);
            l.needed = painter.MeasureText(l.drawn, style);
        }
        out[here] = l;
    }
    for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), here, out, painter);
}

// Every canvas of the scene, shown or hidden, laid out for `painter`'s screen.
void LayOut(engine::SceneObject& o, engine::Painter& painter) {
    if (auto* canvas = o.GetBehaviour<engine::ui::Canvas>()) {
        canvas->size = painter.canvasSize();
        canvas->UpdateLayout();
    }
    for (size_t i = 0; i < o.childCount(); ++i) LayOut(*o.child(i), painter);
}

// Every label of the scene by its path, hidden screens included, at each screen size.
class LabelReader {
public:
    LabelReader() {
        for (const ScreenSize& s : kSizes) {
            std::string error;
            renderers_.push_back(engine::Renderer::CreateHeadless(s.width, s.height, error));
            EXPECT_TRUE(renderers_.back()) << error;
        }
    }
    bool ready() const {
        for (const auto& r : renderers_)
            if (!r) return false;
        return true;
    }
    std::vector<Labels> Read(engine::SceneObject& root) {
        std::vector<Labels> out;
        for (auto& r : renderers_) {
            LayOut(root, r->painter());
            Collect(root, "", out.emplace_back(), r->painter());
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<engine::Renderer>> renderers_;
};

// Builds the game in `language` and reads its labels; `switchTo` then changes the language in
// the settings, as a player does, and reads them again after a frame.
std::vector<Labels> BuildIn(const std::string& language, LabelReader& reader, const fs::path& data, int switchTo = -1) {
    Options o;
    o.headless = true;
    o.seed = 5;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    o.language = language;
    Game game(o);
    std::string error;
    EXPECT_TRUE(game.Start(error)) << error;
    for (int i = 0; i < 3; ++i) game.Frame(1.0f / 60.0f);
    // The characters' cards are made when their collection opens: open it, as a player would.
    if (CollectionManager::instance) CollectionManager::instance->OpenCharacterCollection();
    game.Frame(1.0f / 60.0f);
    if (switchTo == 1 && SettingsManager::instance) SettingsManager::instance->SelectFinnish();
    if (switchTo >= 0) game.Frame(1.0f / 60.0f);
    return reader.Read(game.scene().root());
}

// Letters outside rich-text tags ("<sprite=0>" is an icon) and other than a multiplier's "x20".
bool HasLetters(const std::string& s) {
    bool inTag = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '<') inTag = true;
        const bool multiplier = c == 'x' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
        if (!inTag && std::isalpha(c) && !multiplier) return true;
        if (c == '>') inTag = false;
    }
    return false;
}

// Names and marks that are the same in every language.
const std::set<std::string> kSame{"X", "OK", "OK!", "K/D", "PELLET ARENA", "Pellet Arena", "Ninja"};

class TranslationsTest : public ::testing::Test {
protected:
    void TearDown() override { SettingsManager::selectedLanguage = 0; }
    testsupport::TempDir data_{"arena-translations"};
    LabelReader reader_;
};

}  // namespace

// Builds every screen and the match interface in English and in Finnish: a text with words that
// reads the same in both is one nobody translated; a text wider or taller than its box, or cut to
// fit it, is clipped. Checked at every screen size.
TEST_F(TranslationsTest, EveryScreenReadsInFinnishAndFitsItsBox) {
    ASSERT_TRUE(reader_.ready());
    const auto english = BuildIn("en", reader_, data_.path() / "en");
    const auto finnish = BuildIn("fi", reader_, data_.path() / "fi");
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        SCOPED_TRACE(std::to_string(kSizes[s].width) + "x" + std::to_string(kSizes[s].height));
        int compared = 0;
        for (const auto& [path, fi] : finnish[s]) {
            auto en = english[s].find(path);
            if (en == english[s].end() || !HasLetters(fi.text)) continue;
            ++compared;
            if (!kSame.count(fi.text)) {
                EXPECT_NE(fi.text, en->second.text) << path << " is still English";
            }
            for (const Label* l : {&fi, &en->second}) {
                if (l->box.w <= 0 || l->box.h <= 0) continue;
                const std::string size = " (" + std::to_string(int(l->needed.x)) + "x" +
                                         std::to_string(int(l->needed.y)) + " in " + std::to_string(int(l->box.w)) +
                                         "x" + std::to_string(int(l->box.h)) + ")";
                EXPECT_LE(l->needed.x, l->box.w + 1) << path << " \"" << l->text << "\" overflows its width" << size;
                EXPECT_LE(l->needed.y, l->box.h + 1) << path << " \"" << l->text << "\" overflows its height" << size;
                EXPECT_EQ(l->drawn, l->text) << path << " \"" << l->text << "\" is cut to fit its width";
            }
        }
        EXPECT_GT(compared, 20) << "the screens were not built";
    }
}

// A player who switches to Finnish in the settings sees every built screen in Finnish at once,
// without leaving it: no text keeps the English it was built with.
TEST_F(TranslationsTest, SwitchingTheLanguageRedrawsEveryScreen) {
    ASSERT_TRUE(reader_.ready());
    const auto english = BuildIn("en", reader_, data_.path() / "en");
    const auto finnish = BuildIn("fi", reader_, data_.path() / "fi");
    const auto switched = BuildIn("en", reader_, data_.path() / "switched", 1);
    EXPECT_EQ(SettingsManager::selectedLanguage, 1);
    int translated = 0;
    for (const auto& [path, now] : switched[0]) {
        auto en = english[0].find(path);
        auto fi = finnish[0].find(path);
        if (en == english[0].end() || fi == finnish[0].end() || en->second.text == fi->second.text) continue;
        if (!HasLetters(en->second.text)) continue;
        ++translated;
        EXPECT_NE(now.text, en->second.text) << path << " kept its English after the switch";
    }
    EXPECT_GT(translated, 100) << "the screens were not built";
}
