/*
 * Checks that an object shared by several holders is deleted once, when the last one lets go. The
 * destructor adds to an int owned by the test, which can still be read after the object is gone.
 */
#include "SysLib/util/Sptr.h"

#include <gtest/gtest.h>

namespace {

class Counted
{
public:
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    virtual ~Counted() { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(Sptr, LastHolderDeletesTheObject)
{
    int destroyed = 0;
    Sptr<Counted> first(new Counted(destroyed));
    Counted* object = first.get();
    {
        Sptr<Counted> second(first);
        Sptr<Counted> third;
        third = second;
        EXPECT_EQ(third.get(), object);
        // Emptying second leaves first and third as holders, so the count must stay 0.
        second.decrement();
        EXPECT_EQ(second.get(), nullptr);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 0);
    first.decrement();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first);
    first.decrement();  // an empty holder only stays empty
    EXPECT_EQ(destroyed, 1);
}

TEST(Sptr, AssigningReleasesTheOldObject)
{
    int destroyedA = 0;
    int destroyedB = 0;
    Sptr<Counted> holder(new Counted(destroyedA));
    holder = Sptr<Counted>(new Counted(destroyedB));
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    // Self-assignment must not release the only reference.
    holder = holder;
    EXPECT_EQ(destroyedB, 0);
}

}  // namespace
