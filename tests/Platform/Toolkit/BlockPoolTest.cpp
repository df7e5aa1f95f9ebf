/*
 * Checks that freed object memory is reused without the old object's state. Pooled gives a class
 * one shared pool of blocks, which makeRef draws from and the last release returns to, while
 * objects larger than the pooled class go around it. The last test drives a bare BlockPool to show
 * that blocks come back last in, first out.
 */
#include "Platform/Toolkit/BlockPool.h"

#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/Ref.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit;

class PooledLabel : public Label, public Pooled<PooledLabel> {
public:
    using Label::Label;
};

// Bigger than its pooled base, so its objects cannot take the base's blocks.
class WiderLabel : public PooledLabel {
public:
    using PooledLabel::PooledLabel;
    char m_more[64] = {};
};

using BlockPoolTest = ToolkitFixture;

TEST_F(BlockPoolTest, ReusedBlockHoldsAFreshObject)
{
    Ref<PooledLabel> first = makeRef<PooledLabel>(Rect{0, 0, 10, 10});
    first->setText("old");
    first->setTextColor(Color::rgba(1, 0, 0, 1));
    first->layer().setTransform(AffineTransform::scale(2, 2));
    // Address and id are taken before the release because first is null afterwards; the address is
    // only compared, not read through.
    const void* block = first.get();
    const ObjectId firstId = first->id();
    first.reset();
    // The pool belongs to the class and may hold blocks from earlier objects, so later counts are
    // compared with this value and not with fixed numbers.
    const std::size_t kept = Pooled<PooledLabel>::pool().keptBlocks();
    ASSERT_GE(kept, 1u);

    const Ref<PooledLabel> second = makeRef<PooledLabel>(Rect{0, 0, 20, 20});
    EXPECT_EQ(second.get(), block) << "the last freed block is handed out first";
    EXPECT_EQ(Pooled<PooledLabel>::pool().keptBlocks(), kept - 1);
    EXPECT_NE(second->id(), firstId);
    EXPECT_EQ(second->text(), "");
    EXPECT_EQ(second->textColor(), Color::black());
    EXPECT_TRUE(second->layer().transform().isIdentity());
    EXPECT_EQ(second->frame(), Rect(0, 0, 20, 20));
}

TEST_F(BlockPoolTest, BiggerDerivedObjectsBypassThePool)
{
    const std::size_t kept = Pooled<PooledLabel>::pool().keptBlocks();
    // A block that came from elsewhere but was put into the pool on release would raise the count
    // below by one.
    makeRef<WiderLabel>(Rect{0, 0, 10, 10}).reset();
    EXPECT_EQ(Pooled<PooledLabel>::pool().keptBlocks(), kept);
}

TEST(BlockPool, KeepsEveryFreedBlockUntilItIsAskedFor)
{
    BlockPool pool(48);
    void* a = pool.allocate();
    void* b = pool.allocate();
    pool.deallocate(a);
    pool.deallocate(b);
    EXPECT_EQ(pool.keptBlocks(), 2u);
    EXPECT_EQ(pool.allocate(), b);
    EXPECT_EQ(pool.allocate(), a);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    // Both blocks were handed out again above, so they go back before the pool ends.
    pool.deallocate(a);
    pool.deallocate(b);
}

} // namespace
