#include "Platform/Display/HeldViews.h"

#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/View.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace display {
namespace {

using toolkit::ObjectId;
using Field = HeldViews::Field;

class HeldViewsTest : public ::testing::Test {
protected:
    // Adds a record of `id` under `superview` with `fields` to the update.
    void record(ObjectId id, ObjectId superview, const std::vector<Field>& fields, const toolkit::PropertyNames* names = nullptr)
    {
        HeldViews::Record record(names ? *names : m_viewNames, superview, m_update.fields);
        for (const auto& [name, hash] : fields)
            record.add(name, hash);
        m_update.records.emplace_back(id, record);
    }
    void apply() { m_held.apply(m_update); }

    // A screen of a root (1) with two views (2, 3), the second with a label (4).
    void holdFourViews()
    {
        record(1, 0, {{0, 10}});
        record(2, 1, {{0, 20}, {3, 23}});
        record(3, 1, {{1, 31}});
        record(4, 3, {{2, 42}}, &m_labelNames);
        m_update.positions = {{2, 0}, {3, 1}, {4, 0}};
        apply();
        m_held.setRoot(1);
    }

    const toolkit::PropertyNames& m_viewNames = toolkit::PropertyNames::of(*toolkit::makeRef<toolkit::View>());
    const toolkit::PropertyNames& m_labelNames = toolkit::PropertyNames::of(*toolkit::makeRef<toolkit::Label>());
    HeldViews m_held;
    HeldViews::Update m_update;
};

TEST_F(HeldViewsTest, AViewIsHeldWithItsKindPlaceAndTheHashOfEachPropertySent)
{
    // Fields come in any order; a record's hashes lie in name order.
    record(7, 3, {{5, 55}, {0, 50}, {2, 52}}, &m_labelNames);
    m_update.positions = {{7, 4}};
    apply();

    const HeldViews::View* view = m_held.find(7);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->superview, 3u);
    EXPECT_EQ(view->position, 4u);
    EXPECT_EQ(view->names, &m_labelNames);
    EXPECT_EQ(view->present, 0b100101u);
    EXPECT_EQ(m_held.hashOf(*view, 2), 52u);
    EXPECT_TRUE(m_held.holds(*view, 5, 55));
    EXPECT_FALSE(m_held.holds(*view, 5, 56)) << "another value";
    EXPECT_FALSE(m_held.holds(*view, 1, 0)) << "a property never sent";
    EXPECT_FALSE(m_held.holds(*view, HeldViews::kNoName, 55)) << "past what a record can name";
    EXPECT_EQ(m_held.find(8), nullptr);
    EXPECT_TRUE(m_update.records.empty() && m_update.fields.empty()) << "an applied update is spent";
}

// A message that rewrites some views leaves the others as they were held:
// their hashes stay with them whether the records are rewritten in place
// (the same properties) or rebuilt (others, or views gone).
TEST_F(HeldViewsTest, AnUpdateChangesOnlyTheViewsItNamesAndForgetsTheGone)
{
    struct Case {
        const char* name;
        std::vector<Field> fieldsOfTwo; // view 2's new record
        bool threeGoes;
    };
    const Case cases[] = {
        {"the same properties, new values", {{0, 200}, {3, 203}}, false},
        {"another set of properties", {{1, 201}}, false},
        {"a view gone beside it", {{0, 200}, {3, 203}}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_held.clear();
        holdFourViews();
        record(2, 1, row.fieldsOfTwo);
        if (row.threeGoes)
            m_update.gone = {3};
        apply();

        const HeldViews::View* two = m_held.find(2);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->position, 0u) << "its place stays until a message says another";
        for (const auto& [name, hash] : row.fieldsOfTwo)
            EXPECT_TRUE(m_held.holds(*two, name, hash)) << name;
        EXPECT_EQ(std::popcount(two->present), static_cast<int>(row.fieldsOfTwo.size()));
        EXPECT_EQ(m_held.find(3) == nullptr, row.threeGoes);
        const HeldViews::View* one = m_held.find(1);
        const HeldViews::View* four = m_held.find(4);
        ASSERT_TRUE(one && four);
        EXPECT_TRUE(m_held.holds(*one, 0, 10));
        EXPECT_TRUE(m_held.holds(*four, 2, 42));
        EXPECT_EQ(four->names, &m_labelNames);
        EXPECT_EQ(m_held.size(), row.threeGoes ? 3u : 4u);
    }
}

// A record that cannot name one of its properties would leave the browsers'
// value unknown: the view is forgotten, so the next message sends it whole,
// rather than kept with what it held before.
TEST_F(HeldViewsTest, AViewWhoseRecordCannotNameAPropertyIsForgotten)
{
    holdFourViews();
    HeldViews::Record record(m_viewNames, 1, m_update.fields);
    record.add(0, 99);
    record.add(HeldViews::kNoName, 1);
    EXPECT_FALSE(record.fits());
    m_update.records.emplace_back(2, record);
    apply();
    EXPECT_EQ(m_held.find(2), nullptr);
    EXPECT_NE(m_held.find(3), nullptr);
}

// Every browser holds a view only while its superviews lead up to the root
// they were last sent; a view under one that went, or off the screen, may
// be missing from a browser that joined since.
TEST_F(HeldViewsTest, AViewIsShownOnlyWhileItsSuperviewsLeadToTheRoot)
{
    holdFourViews();
    EXPECT_TRUE(m_held.shown(1));
    EXPECT_TRUE(m_held.shown(4));
    EXPECT_FALSE(m_held.shown(0));
    EXPECT_FALSE(m_held.shown(9)) << "never sent";

    m_update.gone = {3};
    apply();
    EXPECT_FALSE(m_held.shown(4)) << "its superview is gone";
    EXPECT_TRUE(m_held.shown(2));

    m_held.setRoot(5);
    EXPECT_FALSE(m_held.shown(2)) << "another window is the screen";

    // Stale records that point at each other end the walk, not hang it.
    record(6, 7, {});
    record(7, 6, {});
    apply();
    EXPECT_FALSE(m_held.shown(6));
}

TEST_F(HeldViewsTest, ClearForgetsEveryViewAndItsMemory)
{
    holdFourViews();
    ASSERT_GT(m_held.bytes(), 0u);
    m_held.clear();
    EXPECT_EQ(m_held.size(), 0u);
    EXPECT_EQ(m_held.find(1), nullptr);
    EXPECT_EQ(m_held.bytes(), 0u);
}

}  // namespace
}  // namespace display
