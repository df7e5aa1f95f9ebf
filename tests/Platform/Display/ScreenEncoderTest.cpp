#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Display/ResourceResolver.h"

#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TabBarItem.h"
#include "Platform/Toolkit/Testing/TestClock.h"
#include "Platform/Toolkit/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <unistd.h>

namespace display {
namespace {

using nlohmann::json;

const std::filesystem::path kData = std::getenv("VELMARK_TEST_DATA") ? std::getenv("VELMARK_TEST_DATA") : "data";

std::filesystem::path outsidePath() { return std::filesystem::temp_directory_path() / ("velmark-outside-" + std::to_string(::getpid()) + ".png"); }

// Draws a little of everything the client replays, with an image from the
// served folder and one from elsewhere.
class Sketch : public toolkit::View {
public:
    using View::View;

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect) override
    {
        context.setFillColor(toolkit::Color::rgba(0.3f, 0.6f, 0.9f, 1));
        context.fillRect({1, 2, 3, 4});
        auto served = toolkit::Image::fromFile((kData / "dot.png").string());
        context.drawImage(*served, {0, 0, 24, 24});
        auto outside = toolkit::Image::fromFile(outsidePath().string());
        context.drawImage(*outside, {0, 0, 8, 8});
        context.drawText("Hello", {0, 0, 50, 20}, toolkit::Font::boldSystem(13),
                         toolkit::LineBreakMode::MiddleTruncation, toolkit::TextAlignment::Center);
    }
};

class ScreenEncoderTest : public ::testing::Test {
protected:
    ScreenEncoderTest()
    {
        m_loop.makeMain();
        std::filesystem::copy_file(kData / "dot.png", outsidePath(), std::filesystem::copy_options::overwrite_existing);
        m_resources.mount("/res/0/", kData);
        m_window = toolkit::makeRef<toolkit::Window>();
        m_root = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 20, 320, 460});
        m_sketch = toolkit::makeRef<Sketch>(toolkit::Rect{10.3f, 20, 100, 50});
        m_window->addSubview(*m_root);
        m_root->addSubview(*m_sketch);
        m_sketch->setNeedsDisplay();
        m_window->makeKeyAndVisible();
        m_loop.runUntilIdle();
        toolkit::ChangeTracker::shared().takeChanges();
    }

    ~ScreenEncoderTest() override { std::filesystem::remove(outsidePath()); }

    json objectById(const json& message, toolkit::ObjectId id)
    {
        for (const auto& object : message["objects"]) {
            if (object["id"] == id)
                return object;
        }
        return nullptr;
    }

    toolkit::RunLoop m_loop{std::make_unique<toolkit::TestClock>()};
    ResourceResolver m_resources;
    ScreenEncoder m_encoder{m_resources};
    toolkit::Ref<toolkit::Window> m_window;
    toolkit::Ref<toolkit::View> m_root;
    toolkit::Ref<Sketch> m_sketch;
};

// What the client does first with a message's objects: an object `like` an
// earlier one is that one's state with its own fields over it, less nulls.
std::vector<json> resolveLikes(const json& objects)
{
    std::map<toolkit::ObjectId, json> earlier;
    std::vector<json> states;
    for (const auto& object : objects) {
        json state = object;
        if (object.contains("like")) {
            auto found = earlier.find(object["like"].get<toolkit::ObjectId>());
            if (found == earlier.end()) {
                ADD_FAILURE() << "like names no earlier object: " << object.dump();
                continue;
            }
            EXPECT_EQ(found->second["kind"], object["kind"]) << object.dump();
            state = found->second;
            state.update(object);
            state.erase("like");
            for (auto field = state.begin(); field != state.end();)
                field = field->is_null() ? state.erase(field) : std::next(field);
        }
        earlier[state["id"].get<toolkit::ObjectId>()] = state;
        states.push_back(state);
    }
    return states;
}

TEST_F(ScreenEncoderTest, TreeHoldsEveryViewParentFirstWithItsProperties)
{
    auto tree = json::parse(m_encoder.treeMessage(m_window.get()));
    EXPECT_EQ(tree["type"], "tree");
    EXPECT_EQ(tree["root"], m_window->id());
    EXPECT_EQ(tree["screen"], json::array({320, 480}));
    ASSERT_EQ(tree["objects"].size(), 3u);
    EXPECT_EQ(tree["objects"][0]["kind"], "Window");
    EXPECT_EQ(tree["objects"][1]["subviews"], json::array({m_sketch->id()}));

    auto sketch = tree["objects"][2];
    EXPECT_EQ(sketch["kind"], "View");
    EXPECT_EQ(sketch["superview"], m_root->id());
    // Floats go out as the short decimals they were written as.
    EXPECT_EQ(sketch["frame"].dump(), "[10.3,20.0,100.0,50.0]");
    EXPECT_EQ(sketch["backgroundColor"], json::array({0, 0, 0, 0}));
}

TEST_F(ScreenEncoderTest, DrawingBecomesOperationsWithServedImagesOnly)
{
    auto sketch = objectById(json::parse(m_encoder.treeMessage(m_window.get())), m_sketch->id());
    const auto& ops = sketch["displayList"];
    ASSERT_TRUE(ops.is_array());
    EXPECT_EQ(ops[0], json({{"op", "fillColor"}, {"color", {0.3, 0.6, 0.9, 1}}}));
    EXPECT_EQ(ops[1], json({{"op", "fillRect"}, {"rect", {1, 2, 3, 4}}}));
    EXPECT_EQ(ops[2]["op"], "image");
    EXPECT_EQ(ops[2]["url"], "/res/0/dot.png");
    // An image from outside the served folders is left out, never served.
    EXPECT_EQ(ops[3]["op"], "text");
    EXPECT_EQ(ops[3]["lineBreak"], "middleTruncation");
    EXPECT_EQ(ops[3]["align"], "center");
    EXPECT_EQ(ops[3]["font"], json({{"family", "System"}, {"size", 13}, {"bold", true}}));
    EXPECT_EQ(ops.size(), 4u);
}

TEST_F(ScreenEncoderTest, ChangesCarryOnlyWhatChangedAndWhatWentAway)
{
    auto extra = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 5, 5});
    m_root->addSubview(*extra);
    toolkit::ChangeTracker::shared().takeChanges();
    const auto extraId = extra->id();

    m_sketch->setAlpha(0.5f);
    extra->removeFromSuperview();
    extra.reset();
    auto changes = json::parse(m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()));
    EXPECT_EQ(changes["type"], "changes");
    std::vector<toolkit::ObjectId> ids;
    for (const auto& object : changes["objects"])
        ids.push_back(object["id"]);
    EXPECT_EQ(ids, (std::vector<toolkit::ObjectId>{m_sketch->id(), m_root->id()}));
    EXPECT_EQ(objectById(changes, m_sketch->id())["alpha"], 0.5);
    EXPECT_EQ(objectById(changes, m_root->id())["subviews"], json::array({m_sketch->id()}));
    EXPECT_EQ(changes["removed"], json::array({extraId}));
}

// The client reads these as absent; a value other than the one it assumes
// must still travel, or a hidden view would show.
TEST_F(ScreenEncoderTest, PropertiesTheClientAssumesAreLeftOutOnlyAtThatValue)
{
    auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 50, 20});
    label->setUserInteractionEnabled(true);
    json plain = m_encoder.encodeObject(*label);
    for (const char* name : {"alpha", "hidden", "userInteractionEnabled", "tag", "textAlignment", "numberOfLines"})
        EXPECT_FALSE(plain.contains(name)) << name;
    EXPECT_TRUE(plain.contains("text"));
    EXPECT_FALSE(plain.contains("bounds"));

    label->setAlpha(0);
    label->setHidden(true);
    label->setUserInteractionEnabled(false);
    label->setTag(7);
    label->setTextAlignment(toolkit::TextAlignment::Right);
    label->setNumberOfLines(0);
    json changed = m_encoder.encodeObject(*label);
    EXPECT_EQ(changed["alpha"], 0);
    EXPECT_EQ(changed["hidden"], true);
    EXPECT_EQ(changed["userInteractionEnabled"], false);
    EXPECT_EQ(changed["tag"], 7);
    EXPECT_EQ(changed["textAlignment"], static_cast<int>(toolkit::TextAlignment::Right));
    EXPECT_EQ(changed["numberOfLines"], 0);

    label->setBounds({0, 5, 50, 20});
    EXPECT_EQ(m_encoder.encodeObject(*label)["bounds"], json::array({0, 5, 50, 20}));
}

TEST_F(ScreenEncoderTest, RunningAnimationsTravelWithTheirStartTime)
{
    auto fade = toolkit::makeRef<toolkit::BasicAnimation>("opacity");
    fade->setFromValue(1);
    fade->setToValue(0);
    fade->setDuration(0.8);
    m_sketch->layer().addAnimation(*fade, "animateOpacity");
    auto sketch = objectById(json::parse(m_encoder.treeMessage(m_window.get())), m_sketch->id());
    ASSERT_EQ(sketch["animations"].size(), 1u);
    const auto& animation = sketch["animations"][0];
    EXPECT_EQ(animation["kind"], "basic");
    EXPECT_EQ(animation["keyPath"], "opacity");
    EXPECT_EQ(animation["duration"], 0.8);
    EXPECT_EQ(animation["startTime"], toolkit::toSeconds(m_loop.now()));
}

// A list's rows as the process page makes them: four labels a row, in four
// styles, all children of one view. Written `like` one another, they must
// still resolve to exactly what each is in full.
TEST_F(ScreenEncoderTest, ObjectsWrittenLikeAnotherResolveToTheirFullEncoding)
{
    auto list = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 400});
    m_root->addSubview(*list);
    const std::vector<std::string> names = {"chromium", "bash", "caf\xC3\xA9 \"q\"", "bad\xFF\xC3", "\n\t"};
    std::vector<toolkit::Ref<toolkit::Label>> labels;
    for (std::size_t row = 0; row < names.size(); ++row) {
        const float top = 30.0f * static_cast<float>(row);
        for (int style = 0; style < 4; ++style) {
            auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{20.0f + 70.0f * static_cast<float>(style), top, 70, 20});
            label->setText(style == 0 ? names[row] : names[row] + std::to_string(style));
            label->setFont(toolkit::Font::named("Times New Roman", style == 1 ? 12 : 16));
            label->setTextColor(style == 1 ? toolkit::Color::white(0.7f) : toolkit::Color::black());
            label->setTextAlignment(style >= 2 ? toolkit::TextAlignment::Right : toolkit::TextAlignment::Left);
            // The later rows lack the tag of the first two, so it goes as null.
            if (row < 2)
                label->setTag(7);
            list->addSubview(*label);
            labels.push_back(label);
        }
    }
    auto segments = toolkit::makeRef<toolkit::SegmentedControl>(std::vector<std::string>{"a", "b"}, toolkit::Rect{0, 0, 100, 30});
    segments->setWidthForSegment(0, 0.1f);
    list->addSubview(*segments);

    const std::string changes = m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges());
    const std::string tree = m_encoder.treeMessage(m_window.get());
    for (const auto& text : {changes, tree}) {
        const json message = json::parse(text);
        SCOPED_TRACE(message["type"].dump());
        const auto states = resolveLikes(message["objects"]);
        for (const auto& state : states) {
            auto* object = toolkit::ChangeTracker::shared().find(state["id"].get<toolkit::ObjectId>());
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(state, m_encoder.encodeObject(*object));
        }
        EXPECT_EQ(states.size(), message["type"] == "tree" ? 5 + labels.size() : 3 + labels.size());
        EXPECT_NE(text.find(R"("like":)"), std::string::npos);
        EXPECT_NE(text.find(R"("tag":null)"), std::string::npos);
    }
    // Left out as before, now by the text written: the identity transform.
    EXPECT_FALSE(m_encoder.encodeObject(*labels[0]).contains("transform"));
    // Lists of numbers are rounded like every other number.
    EXPECT_EQ(m_encoder.encodeObject(*segments)["segmentWidths"].dump(), "[0.1,0.0]");
}

// What a browser holds, built as the client builds it: a tree replaces
// everything, changes put each object's resolved state over the one held
// and forget the removed ones. Views off the screen stay held.
class BrowserModel {
public:
    void receive(const std::string& text)
    {
        const json message = json::parse(text);
        if (message["type"] == "tree")
            m_states.clear();
        if (message.contains("root"))
            m_root = message["root"].get<toolkit::ObjectId>();
        for (const auto& state : resolveLikes(message["objects"]))
            m_states[state["id"].get<toolkit::ObjectId>()] = state;
        for (const auto& id : message.value("removed", json::array()))
            m_states.erase(id.get<toolkit::ObjectId>());
    }

    // The states the browser draws: the root and what its subviews reach.
    std::map<toolkit::ObjectId, json> shown() const
    {
        std::map<toolkit::ObjectId, json> shown;
        addShown(m_root, shown);
        return shown;
    }

private:
    void addShown(toolkit::ObjectId id, std::map<toolkit::ObjectId, json>& shown) const
    {
        auto found = m_states.find(id);
        if (found == m_states.end())
            return;
        shown[id] = found->second;
        for (const auto& subview : found->second.value("subviews", json::array()))
            addShown(subview.get<toolkit::ObjectId>(), shown);
    }

    toolkit::ObjectId m_root = 0;
    std::map<toolkit::ObjectId, json> m_states;
};

std::map<toolkit::ObjectId, json> statesOf(const std::string& tree)
{
    BrowserModel fresh;
    fresh.receive(tree);
    return fresh.shown();
}

// Two pages in a container that holds one at a time, as the program's page
// container does: the other page and its views live on, off the window.
class PagesTest : public ScreenEncoderTest {
protected:
    PagesTest()
    {
        m_root->addSubview(*m_container);
        for (auto& page : m_pages) {
            for (int row = 0; row < 3; ++row) {
                auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 30.0f * static_cast<float>(row), 100, 20});
                label->setText("row " + std::to_string(row));
                page->addSubview(*label);
            }
            auto box = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 100, 50, 50});
            box->addSubview(*toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 50, 20}));
            page->addSubview(*box);
        }
        m_container->addSubview(*m_pages[0]);
        toolkit::ChangeTracker::shared().takeChanges();
    }

    void show(std::size_t page)
    {
        m_pages[1 - page]->removeFromSuperview();
        m_container->addSubview(*m_pages[page]);
    }

    toolkit::View& deepest(std::size_t page) const { return *m_pages[page]->subviews().back()->subviews().back(); }

    // Every view of `view`'s subtree, itself first.
    static void subtreeIds(const toolkit::View& view, std::vector<toolkit::ObjectId>& ids)
    {
        ids.push_back(view.id());
        for (const auto& subview : view.subviews())
            subtreeIds(*subview, ids);
    }

    std::string changes() { return m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()); }

    toolkit::Ref<toolkit::View> m_container = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 44, 320, 367});
    std::array<toolkit::Ref<toolkit::View>, 2> m_pages{toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 367}),
                                                       toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 367})};
};

// A page that comes back carries every view of it, each once, whether or not
// it changed while away, and its views changed in the same turn too.
TEST_F(PagesTest, ASubtreeThatComesBackOntoTheWindowGoesWholeEachViewOnce)
{
    show(1);
    changes();
    dynamic_cast<toolkit::Label&>(deepest(0)).setText("changed while away");
    auto late = toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 10, 10});
    m_pages[0]->subviews().back()->addSubview(*late);
    changes();

    show(0);
    m_pages[0]->subviews().front()->setAlpha(0.5f);
    const json message = json::parse(changes());
    std::vector<toolkit::ObjectId> expected;
    subtreeIds(*m_pages[0], expected);
    std::vector<toolkit::ObjectId> sent;
    for (const auto& object : message["objects"])
        sent.push_back(object["id"]);
    for (auto id : expected)
        EXPECT_EQ(std::count(sent.begin(), sent.end(), id), 1) << "view " << id;
    // Besides, only the container whose subviews changed, and the page that left.
    EXPECT_EQ(sent.size(), expected.size() + 2);
}

// The strongest check: browsers that joined at every moment, before and
// between page swaps, changes to pages away and subtrees moved in from
// off the window, all end with exactly what a fresh tree holds.
TEST_F(PagesTest, EveryBrowserHoldsWhatAFreshTreeHoldsWhenEverItJoined)
{
    auto loose = toolkit::makeRef<toolkit::View>(toolkit::Rect{200, 0, 40, 40});
    loose->addSubview(*toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 40, 20}));
    const std::vector<std::function<void()>> steps = {
        [&] { show(1); },
        [&] { dynamic_cast<toolkit::Label&>(deepest(0)).setText("away"); },
        [&] { show(0); },
        [&] { deepest(1).setHidden(true); m_pages[1]->addSubview(*loose); },
        [&] { show(1); },
        // Moved within one turn from the page on show onto the one away, then swapped.
        [&] { m_pages[0]->addSubview(*loose); show(0); },
        [&] { m_pages[1]->subviews().front()->setBackgroundColor(toolkit::Color::black()); show(1); show(0); },
    };
    std::vector<BrowserModel> browsers(1);
    browsers[0].receive(m_encoder.treeMessage(m_window.get()));
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step]();
        const std::string message = changes();
        for (auto& browser : browsers)
            browser.receive(message);
        browsers.emplace_back().receive(m_encoder.treeMessage(m_window.get()));
        const auto fresh = statesOf(m_encoder.treeMessage(m_window.get()));
        for (std::size_t joined = 0; joined < browsers.size(); ++joined) {
            SCOPED_TRACE("step " + std::to_string(step) + ", browser that joined before step " + std::to_string(joined));
            EXPECT_EQ(browsers[joined].shown(), fresh);
        }
    }
}

// A window that becomes key is the screen's new root, all of it new to a
// browser that joined after the window was built.
TEST_F(ScreenEncoderTest, AWindowThatBecomesKeyGoesWhole)
{
    auto changes = [this] { return m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()); };
    BrowserModel early;
    early.receive(m_encoder.treeMessage(m_window.get()));
    auto other = toolkit::makeRef<toolkit::Window>();
    auto content = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 10, 10});
    content->addSubview(*toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 10, 10}));
    other->addSubview(*content);
    early.receive(changes());
    BrowserModel late;
    late.receive(m_encoder.treeMessage(m_window.get()));

    other->makeKeyAndVisible();
    const std::string message = changes();
    early.receive(message);
    late.receive(message);
    const auto fresh = statesOf(m_encoder.treeMessage(other.get()));
    EXPECT_EQ(fresh.size(), 3u);
    EXPECT_EQ(early.shown(), fresh);
    EXPECT_EQ(late.shown(), fresh);
}

// The client fills in what a message leaves out from the object literal in
// its defaults.js; a value the display leaves out that the client would read
// otherwise (or the other way round) shows the view wrongly in every browser.
TEST(ValuesTheClientAssumes, AreTheClientsDeclaredDefaults)
{
    std::ifstream file(std::filesystem::path(VELMARK_WEB_CLIENT_DIR) / "defaults.js");
    ASSERT_TRUE(file) << "no defaults.js";
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto begin = text.find("Object.freeze({");
    const auto end = text.find("})", begin);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string literal = text.substr(begin + 14, end + 1 - (begin + 14));
    const json client = json::parse(literal, nullptr, false);
    ASSERT_FALSE(client.is_discarded()) << "not a JSON object: " << literal;

    json display = json::object();
    for (const auto& assumed : valuesTheClientAssumes())
        display[std::string(assumed.name)] = json::parse(assumed.json);
    // nlohmann compares numbers by value: the display's 1.0 is the client's 1.
    EXPECT_EQ(display, client);
}

// An image goes to the browser as the address it is served under, by its
// type and whatever its property is called, and never as a path on this
// machine; a text that merely looks like a path stays text.
TEST_F(ScreenEncoderTest, ImageFilesGoAsServedAddressesNeverAsPaths)
{
    auto served = toolkit::Image::fromFile((kData / "dot.png").string());
    auto outside = toolkit::Image::fromFile(outsidePath().string());
    ASSERT_TRUE(served && outside);
    auto button = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::Custom, toolkit::Rect{0, 0, 50, 20});
    button->setImage(served);
    button->setBackgroundImage(outside);
    button->setTitle(outsidePath().string());
    auto bar = toolkit::makeRef<toolkit::TabBar>(toolkit::Rect{0, 0, 320, 49});
    bar->setItems({toolkit::makeRef<toolkit::TabBarItem>("a", served, 1), toolkit::makeRef<toolkit::TabBarItem>("b", outside, 2),
                   toolkit::makeRef<toolkit::TabBarItem>("c", nullptr, 3)},
                  toolkit::Animated::No);

    const json encodedButton = m_encoder.encodeObject(*button);
    EXPECT_EQ(encodedButton["image"], "/res/0/dot.png");
    EXPECT_FALSE(encodedButton.contains("backgroundImage"));
    EXPECT_EQ(encodedButton["title"], outsidePath().string());
    EXPECT_EQ(m_encoder.encodeObject(*bar)["itemImages"], json::array({"/res/0/dot.png", nullptr, nullptr}));
    // Even an image object's own path property.
    EXPECT_EQ(m_encoder.encodeObject(*served)["path"], "/res/0/dot.png");
    EXPECT_FALSE(m_encoder.encodeObject(*outside).contains("path"));
}

}  // namespace
}  // namespace display
