#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/PropertyNames.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/View.h"
#include "Platform/Toolkit/Window.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <utility>

using namespace toolkit;

namespace {
// Looks an entry up by id, so the tests need not depend on the order within a batch. Gives null
// when the object has no entry. The pointer goes into the batch and is good only as long as the
// batch is.
const ObjectChange* changeFor(const ChangeBatch& batch, const Object& object)
{
    for (const ObjectChange& change : batch)
        if (change.id == object.id())
            return &change;
    return nullptr;
}
} // namespace

class ChangeTrackerTest : public ToolkitFixture {};

TEST_F(ChangeTrackerTest, OneBatchPerTurnWithWhatChanged)
{
    auto window = makeRef<Window>();
    auto view = makeRef<View>(Rect(0, 0, 10, 10));
    window->addSubview(*view);
    turn();
    ASSERT_EQ(m_batches.size(), 1u);
    const ObjectChange* created = changeFor(m_batches[0], *view);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->created);
    EXPECT_EQ(created->kind, "View");
    EXPECT_EQ(changeFor(m_batches[0], *window)->kind, "Window");
    EXPECT_TRUE(changeFor(m_batches[0], *window)->subviewsChanged);

    turn();
    EXPECT_EQ(m_batches.size(), 1u) << "a turn without changes sends nothing";

    view->setAlpha(0.5f);
    view->setAlpha(0.25f);
    view->setBackgroundColor(Color::black());
    view->setBackgroundColor(Color::black());
    turn();
    ASSERT_EQ(m_batches.size(), 2u);
    ASSERT_EQ(m_batches[1].size(), 1u);
    const ObjectChange& change = m_batches[1][0];
    EXPECT_FALSE(change.created);
    const PropertyNames& names = PropertyNames::of(*view);
    EXPECT_EQ(change.properties, names.bit("alpha") | names.bit("backgroundColor"));
    EXPECT_TRUE(change.changed("alpha"));
    EXPECT_FALSE(change.changed("frame"));
}

TEST_F(ChangeTrackerTest, DestroyedObjectsAreReportedAndForgotten)
{
    auto window = makeRef<Window>();
    auto view = makeRef<View>();
    // Kept now because the entry of a destroyed object has a null object pointer and can be
    // matched only by id.
    const ObjectId id = view->id();
    window->addSubview(*view);
    turn();
    EXPECT_EQ(ChangeTracker::shared().find(id), view.get());

    view->removeFromSuperview();
    view.reset();
    auto shortLived = makeRef<View>();
    shortLived.reset();
    turn();
    ASSERT_EQ(m_batches.size(), 2u);
    const ChangeBatch& batch = m_batches[1];
    ASSERT_EQ(batch.size(), 2u) << "a view created and destroyed in one turn is not reported";
    EXPECT_TRUE(changeFor(batch, *window)->subviewsChanged);
    // The two entries are the window's and the destroyed view's; either may come first.
    const ObjectChange& gone = batch[0].id == id ? batch[0] : batch[1];
    EXPECT_EQ(gone.id, id);
    EXPECT_TRUE(gone.destroyed);
    EXPECT_EQ(gone.object, nullptr);
    EXPECT_EQ(ChangeTracker::shared().find(id), nullptr);
}

// A display sends a view that comes onto the screen with its whole subtree;
// it knows one by the moved view's "superview" change, which every way of
// putting a view into a superview marks, and the superview's own change.
TEST_F(ChangeTrackerTest, EveryMoveIntoASuperviewMarksTheMovedView)
{
    auto window = makeRef<Window>();
    auto away = makeRef<View>();
    auto sibling = makeRef<View>();
    auto view = makeRef<View>();
    window->addSubview(*sibling);
    away->addSubview(*view);
    turn();
    // The rows run in order on the same objects, so each starts where the last one left the view,
    // which is inside the window. The insertSubviewAbove and insertSubviewBelow rows therefore
    // send it to away first, and the removal row takes it out, so that it really comes in again.
    // bringSubviewToFront only reorders it within the window and must still mark "superview".
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"addSubview", [&] { window->addSubview(*view); }},
        {"back after removal", [&] { view->removeFromSuperview(); window->insertSubview(*view, 0); }},
        {"insertSubviewAbove", [&] { away->addSubview(*view); window->insertSubviewAbove(*view, *sibling); }},
        {"insertSubviewBelow", [&] { away->addSubview(*view); window->insertSubviewBelow(*view, *sibling); }},
        {"bringSubviewToFront", [&] { window->bringSubviewToFront(*view); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // Clears what came before, so the one batch counted below belongs to this move, including
        // its step out of the window.
        m_batches.clear();
        move();
        turn();
        ASSERT_EQ(m_batches.size(), 1u);
        const ObjectChange* moved = changeFor(m_batches[0], *view);
        ASSERT_TRUE(moved);
        EXPECT_TRUE(moved->changed("superview"));
        EXPECT_TRUE(changeFor(m_batches[0], *window)->subviewsChanged);
        EXPECT_EQ(view->superview(), window.get());
    }
}

// A display reads a changed property by its place among the object's
// properties, so every change must name one that inspect() lists, of the
// kind the object has once made.
TEST_F(ChangeTrackerTest, EveryChangedPropertyIsReadable)
{
    auto view = makeRef<View>(Rect(1, 2, 3, 4));
    auto bar = makeRef<TabBar>();
    auto segments = makeRef<SegmentedControl>(std::vector<std::string>{"a", "b"});
    auto table = makeRef<TableView>(Rect(0, 0, 320, 100));
    turn();
    view->setHidden(true);
    view->setTag(7);
    view->layer().setTransform(AffineTransform::rotation(1));
    bar->setItems({makeRef<TabBarItem>("t", nullptr, 0)});
    segments->setWidthForSegment(0, 30);
    segments->setSelectedSegmentIndex(1);
    table->setRowHeight(52);
    table->setContentSize({320, 500});
    table->setContentOffset({0, 20});
    turn();
    ASSERT_EQ(m_batches.size(), 2u);
    for (const ObjectChange& change : m_batches.back()) {
        SCOPED_TRACE(std::string(change.kind));
        EXPECT_NE(change.properties, 0u);
        EXPECT_EQ(change.properties & ~change.names->all(), 0u);
        PropertyList properties;
        properties.select(change.properties);
        change.object->inspect(properties);
        EXPECT_EQ(properties.all().size(), static_cast<std::size_t>(std::popcount(change.properties)));
    }
    PropertyList properties;
    view->inspect(properties);
    EXPECT_EQ(std::get<Rect>(*properties.find("frame")), Rect(1, 2, 3, 4));
    EXPECT_EQ(std::get<std::int64_t>(*properties.find("tag")), 7);
}
