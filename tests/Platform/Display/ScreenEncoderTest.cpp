#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Server/ResourceResolver.h"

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

    // The view as a browser that opens the screen now is sent it. A view
    // with no sibling of its kind goes in full, never `like` another.
    json sentInTree(const toolkit::View& view) { return objectById(json::parse(m_encoder.treeMessage(m_window.get())), view.id()); }

    toolkit::RunLoop m_loop{std::make_unique<toolkit::TestClock>()};
    server::ResourceResolver m_resources;
    ScreenEncoder m_encoder{m_resources};
    toolkit::Ref<toolkit::Window> m_window;
    toolkit::Ref<toolkit::View> m_root;
    toolkit::Ref<Sketch> m_sketch;
};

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
    m_encoder.treeMessage(m_window.get());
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
    // The one changed property of each, and nothing else of them.
    EXPECT_EQ(m_encoder.propertiesRead(), 2u);
}

// The client reads these as absent; a value other than the one it assumes
// must still travel, or a hidden view would show.
TEST_F(ScreenEncoderTest, PropertiesTheClientAssumesAreLeftOutOnlyAtThatValue)
{
    auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 0, 50, 20});
    m_root->addSubview(*label);
    label->setUserInteractionEnabled(true);
    json plain = sentInTree(*label);
    ASSERT_EQ(plain["kind"], "Label");
    for (const char* name : {"alpha", "hidden", "userInteractionEnabled", "tag", "accessibilityLabel",
                             "accessibilityHint", "textAlignment", "numberOfLines"})
        EXPECT_FALSE(plain.contains(name)) << name;
    EXPECT_TRUE(plain.contains("text"));
    EXPECT_FALSE(plain.contains("bounds"));

    label->setAlpha(0);
    label->setHidden(true);
    label->setUserInteractionEnabled(false);
    label->setTag(7);
    label->setAccessibilityLabel("Processes");
    label->setAccessibilityHint("On the white list: cannot be ended");
    label->setTextAlignment(toolkit::TextAlignment::Right);
    label->setNumberOfLines(0);
    json changed = sentInTree(*label);
    EXPECT_EQ(changed["alpha"], 0);
    EXPECT_EQ(changed["hidden"], true);
    EXPECT_EQ(changed["userInteractionEnabled"], false);
    EXPECT_EQ(changed["tag"], 7);
    EXPECT_EQ(changed["accessibilityLabel"], "Processes");
    EXPECT_EQ(changed["accessibilityHint"], "On the white list: cannot be ended");
    EXPECT_EQ(changed["textAlignment"], static_cast<int>(toolkit::TextAlignment::Right));
    EXPECT_EQ(changed["numberOfLines"], 0);

    label->setBounds({0, 5, 50, 20});
    EXPECT_EQ(sentInTree(*label)["bounds"], json::array({0, 5, 50, 20}));

    // A hint taken back is left out again, which the client reads as none.
    label->setAccessibilityHint("");
    EXPECT_FALSE(sentInTree(*label).contains("accessibilityHint"));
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

// An image goes to the browser as the address it is served under, whatever
// its property is called, and never as a path on this machine; a text that
// merely looks like a path stays text.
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
    m_root->addSubview(*button);
    m_root->addSubview(*bar);
    const json tree = json::parse(m_encoder.treeMessage(m_window.get()));

    const json sentButton = objectById(tree, button->id());
    EXPECT_EQ(sentButton["image"], "/res/0/dot.png");
    EXPECT_FALSE(sentButton.contains("backgroundImage"));
    EXPECT_EQ(sentButton["title"], outsidePath().string());
    EXPECT_EQ(objectById(tree, bar->id())["itemImages"], json::array({"/res/0/dot.png", nullptr, nullptr}));
    // The outside file's path is in the message only as the title's text.
    const std::string text = tree.dump();
    const std::string path = outsidePath().string();
    EXPECT_EQ(text.find(path), text.rfind(path));
}

// A list rebuilt in one turn, as the process page rebuilds its table: the
// old subviews go, new ones come. Views are given as kinds, one letter
// each ("L" label, "B" button, "V" view whose subviews follow in brackets).
class PairingTest : public ScreenEncoderTest {
protected:
    PairingTest()
    {
        m_root->addSubview(*m_list);
        m_encoder.treeMessage(m_window.get());
    }

    // Makes the views of `layout` under `parent`, in order; each label's text
    // is `text` followed by its place.
    std::vector<toolkit::Ref<toolkit::View>> build(toolkit::View& parent, std::string_view layout, std::size_t& at, const std::string& text)
    {
        std::vector<toolkit::Ref<toolkit::View>> made;
        while (at < layout.size() && layout[at] != ']') {
            const char kind = layout[at++];
            toolkit::Ref<toolkit::View> view;
            if (kind == 'L') {
                auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{0, 20.0f * static_cast<float>(made.size()), 100, 20});
                label->setText(text + std::to_string(made.size()));
                view = label;
            } else if (kind == 'B') {
                view = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, toolkit::Rect{0, 0, 50, 20});
            } else {
                view = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 100, 40});
            }
            parent.addSubview(*view);
            made.push_back(view);
            if (at < layout.size() && layout[at] == '[') {
                ++at;
                build(*view, layout, at, text);
                ++at;
            }
        }
        return made;
    }

    // Replaces the list's subviews with those of `layout`; returns the message.
    json rebuild(std::string_view layout, const std::string& text = "row ")
    {
        for (auto& view : m_children)
            view->removeFromSuperview();
        m_children.clear();
        std::size_t at = 0;
        m_children = build(*m_list, layout, at, text);
        return json::parse(m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()));
    }

    // The kinds of the views taken over, in order, from the message's runs.
    static std::string takenOver(const json& message)
    {
        std::string kinds;
        for (const auto& run : message.value("reused", json::array())) {
            for (int i = 0; i < run[2].get<int>(); ++i)
                kinds += run[0].get<toolkit::ObjectId>() == 0 ? "?" : "*";
        }
        return kinds;
    }

    static std::size_t removedCount(const json& message) { return message["removed"].size(); }
    // Objects written whole (with their kind), not as differences.
    static std::size_t wholeCount(const json& message, std::string_view kind)
    {
        return static_cast<std::size_t>(std::count_if(message["objects"].begin(), message["objects"].end(),
                                                       [&](const json& object) { return object.value("kind", "") == kind; }));
    }

    toolkit::Ref<toolkit::View> m_list = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 400});
    std::vector<toolkit::Ref<toolkit::View>> m_children;
};

TEST_F(PairingTest, RemovedAndMadeViewsOfOneKindUnderOneSuperviewPairInOrder)
{
    struct Case {
        const char* before;
        const char* after;
        std::size_t takenOver;
        std::size_t removed;
        std::size_t wholeLabels;
    };
    const Case cases[] = {
        {"LLL", "LLL", 3, 0, 0},
        {"LBL", "LLB", 3, 0, 0},           // each kind in its own order
        {"LL", "BB", 0, 2, 0},             // another kind takes nothing over
        {"LLLL", "L", 1, 3, 0},            // fewer: the rest are removed
        {"L", "LLL", 1, 0, 2},             // more: the rest come whole
        {"V[LL]V[L]", "V[LL]V[LL]", 5, 0, 1}, // a paired view's subviews pair under it
        {"V[LL]", "L", 0, 3, 1},           // labels under a view pair with no label of the list
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.before) + " -> " + row.after);
        rebuild(row.before);
        const json message = rebuild(row.after);
        EXPECT_EQ(takenOver(message).size(), row.takenOver);
        EXPECT_EQ(removedCount(message), row.removed);
        EXPECT_EQ(wholeCount(message, "Label"), row.wholeLabels);
    }
}

// A refresh in which one text changed says that text and nothing else of
// the views taken over: the kind, frame, font and links all stay as held.
TEST_F(PairingTest, ATakenOverViewCarriesOnlyWhatDiffers)
{
    rebuild("LLLL");
    const auto oldIds = [&] {
        std::vector<toolkit::ObjectId> ids;
        for (auto& view : m_children)
            ids.push_back(view->id());
        return ids;
    }();
    for (auto& view : m_children)
        view->removeFromSuperview();
    m_children.clear();
    std::size_t at = 0;
    m_children = build(*m_list, "LLLL", at, "row ");
    dynamic_cast<toolkit::Label&>(*m_children[2]).setText("changed");
    const json message = json::parse(m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()));
    ASSERT_EQ(message["reused"], json::array({json::array({oldIds[0], m_children[0]->id(), 4})}));
    // The list's subviews, and the one text.
    ASSERT_EQ(message["objects"].size(), 2u) << message.dump();
    EXPECT_EQ(message["objects"][0], json({{"id", m_list->id()}, {"subviews", {m_children[0]->id(), m_children[1]->id(), m_children[2]->id(), m_children[3]->id()}}}));
    EXPECT_EQ(message["objects"][1], json({{"id", m_children[2]->id()}, {"text", "changed"}}));
}

// A refresh replaces every label, as the process page does, and changes a
// few texts. The message takes the old labels over and says those texts;
// the encoder reads of each label only what was set on it since it was
// made, never the many properties left as every label is made.
TEST_F(PairingTest, ARefreshReadsWhatWasSetOnTheViewsMadeAndSendsTheTextsThatChanged)
{
    constexpr std::size_t kLabels = 40;
    const std::string layout(kLabels, 'L');
    rebuild(layout);
    const toolkit::ObjectId firstOld = m_children.front()->id();
    for (auto& view : m_children)
        view->removeFromSuperview();
    m_children.clear();
    std::size_t at = 0;
    m_children = build(*m_list, layout, at, "row ");
    std::map<toolkit::ObjectId, std::string> changed;
    for (std::size_t row : {3, 11, 12, 30, 39}) {
        const std::string text = "changed " + std::to_string(row);
        dynamic_cast<toolkit::Label&>(*m_children[row]).setText(text);
        changed[m_children[row]->id()] = text;
    }
    const json message = json::parse(m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()));

    EXPECT_EQ(message["reused"], json::array({json::array({firstOld, m_children.front()->id(), kLabels})}));
    EXPECT_EQ(message["removed"], json::array());
    std::map<toolkit::ObjectId, std::string> texts;
    for (const auto& object : message["objects"]) {
        if (object["id"] == m_list->id())
            continue;
        EXPECT_EQ(object.size(), 2u) << object.dump();
        texts[object["id"]] = object.value("text", "");
    }
    EXPECT_EQ(texts, changed);
    EXPECT_EQ(message["objects"].size(), changed.size() + 1);

    // Of each label: its frame and bounds (it was made with them), its
    // superview, the background and touch handling every label sets on
    // itself, and its text: 6 of its 16. Of the list: its subviews.
    EXPECT_EQ(m_encoder.propertiesRead(), kLabels * 6 + 1);
}

// A view that takes over another goes back to what a new view holds where
// only the old one had something set; both having set something is a
// difference only where the values differ.
TEST_F(PairingTest, WhatOnlyTheViewTakenOverHadSetGoesBackToTheDefault)
{
    struct Case {
        const char* name;
        std::function<void(toolkit::Label&)> old;
        std::function<void(toolkit::Label&)> made;
        json expected; // the new label's object, less its id
    };
    const Case cases[] = {
        {"colour set on the old one", [](toolkit::Label& l) { l.setTextColor(toolkit::Color::rgba(1, 0, 0, 1)); }, [](toolkit::Label&) {},
         {{"textColor", {0, 0, 0, 1}}}},
        {"hidden old one", [](toolkit::Label& l) { l.setHidden(true); }, [](toolkit::Label&) {}, {{"hidden", nullptr}}},
        {"the same set on both", [](toolkit::Label& l) { l.setTag(4); }, [](toolkit::Label& l) { l.setTag(4); }, nullptr},
        {"set on the new one", [](toolkit::Label&) {}, [](toolkit::Label& l) { l.setAlpha(0.5f); }, {{"alpha", 0.5}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        rebuild("L");
        row.old(dynamic_cast<toolkit::Label&>(*m_children[0]));
        m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges());
        m_children[0]->removeFromSuperview();
        std::size_t at = 0;
        m_children = build(*m_list, "L", at, "row ");
        row.made(dynamic_cast<toolkit::Label&>(*m_children[0]));
        const json message = json::parse(m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges()));
        ASSERT_EQ(takenOver(message), "*");
        json object = objectById(message, m_children[0]->id());
        if (!object.is_null())
            object.erase("id");
        EXPECT_EQ(object, row.expected) << message.dump();
    }
}

// Only views every browser holds are taken over: not while the list is off
// the window, nor in the turn after a browser joined while changes waited.
TEST_F(PairingTest, NothingIsTakenOverThatABrowserMayNotHold)
{
    rebuild("LL");
    m_list->removeFromSuperview();
    m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges());
    EXPECT_EQ(takenOver(rebuild("LL")), "");
    m_root->addSubview(*m_list);
    m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges());
    EXPECT_EQ(takenOver(rebuild("LL")), "**");

    dynamic_cast<toolkit::Label&>(*m_children[0]).setText("waiting");
    m_encoder.treeMessage(m_window.get());
    EXPECT_EQ(takenOver(rebuild("LL")), "");
    EXPECT_EQ(takenOver(rebuild("LL")), "**");
}

}  // namespace
}  // namespace display
