#include "Platform/Display/ObjectList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace display {
namespace {

using nlohmann::json;

// Property values are JSON text, not plain strings: a string needs its own quotes, and "null" is a
// JSON null.
struct Sample {
    toolkit::ObjectId id;
    std::string kind;
    toolkit::ObjectId parent;
    std::vector<std::pair<const char*, std::string>> properties; // name, JSON text
};

json written(const std::vector<Sample>& samples)
{
    std::string text;
    base::JsonWriter out(text);
    ObjectList objects(out);
    for (const auto& sample : samples) {
        objects.beginObject(sample.id, sample.kind, sample.parent);
        for (const auto& [name, value] : sample.properties) {
            objects.valueWriter().raw(value);
            objects.keepValue(name);
        }
    }
    objects.finish();
    return json::parse(text);
}

// A row's label in one of four styles, as the process list has them.
Sample rowLabel(toolkit::ObjectId id, int style, const std::string& text)
{
    // Style runs from 0 to 3; a larger one would index past these arrays. style / 2 picks the font
    // and style % 2 the color and column, so style 3 is 12 point, grey, at x = 20 + 150 = 170.
    const char* fonts[] = {R"({"bold":false,"family":"Times New Roman","size":16.0})",
                           R"({"bold":false,"family":"Times New Roman","size":12.0})"};
    const char* colors[] = {"[0.0,0.0,0.0,1.0]", "[0.7,0.7,0.7,1.0]"};
    return {id,
            "label",
            60,
            {{"frame", "[" + std::to_string(20 + 150 * (style % 2)) + ".0,5.0,150.0,20.0]"},
             {"superview", "60"},
             {"subviews", "[]"},
             {"backgroundColor", "[1.0,1.0,1.0,0.0]"},
             {"text", json(text).dump()},
             {"font", fonts[style / 2]},
             {"textColor", colors[style % 2]},
             {"textAlignment", style == 2 ? "2" : "0"},
             {"lineBreakMode", "4"}}};
}

// Every `like` names an object before it, of its own kind.
void expectLikesPointBackToTheirKind(const json& objects)
{
    // Searches just the objects before i, since a reader going through the list in order can copy
    // from those alone.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].contains("like"))
            continue;
        bool found = false;
        for (std::size_t j = 0; j < i; ++j)
            found = found || (objects[j]["id"] == objects[i]["like"] && objects[j]["kind"] == objects[i]["kind"]);
        EXPECT_TRUE(found) << objects[i].dump();
    }
}

TEST(ObjectList, ARowsLabelIsWrittenLikeTheSameStyleOfTheRowBefore)
{
    // Ids run from 100 to 111, four to a row, so the same style in the row before is four places
    // back: id 105 is like 101.
    std::vector<Sample> samples;
    for (int row = 0; row < 3; ++row) {
        for (int style = 0; style < 4; ++style)
            samples.push_back(rowLabel(100 + 4 * row + style, style, "row " + std::to_string(row)));
    }
    auto objects = written(samples);
    ASSERT_EQ(objects.size(), samples.size());
    expectLikesPointBackToTheirKind(objects);
    // Objects 1 to 3 are left unchecked, because they share kind and parent with this one and may
    // be written like it.
    EXPECT_FALSE(objects[0].contains("like"));
    for (std::size_t i = 4; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        // The nearest match counts, not the first: object 8 names id 104, although id 100 has the
        // same style.
        EXPECT_EQ(objects[i]["like"], samples[i - 4].id);
        // Only the text differs: id, kind, like and text.
        EXPECT_EQ(objects[i].size(), 4u) << objects[i].dump();
        EXPECT_EQ(objects[i]["kind"], "label");
    }
}

TEST(ObjectList, LikeNamesOnlyAnEarlierObjectOfTheSameKindAndParent)
{
    auto label = rowLabel(1, 0, "same");
    auto view = label;
    view.id = 2;
    view.kind = "view";
    auto otherParent = label;
    otherParent.id = 3;
    otherParent.parent = 61;
    auto sameAgain = label;
    sameAgain.id = 4;
    // "Earlier" means position in this list, not a smaller id: the label with id 1 comes third. It
    // finds equal properties before it, but under another kind or another parent, and so is
    // written whole.
    auto objects = written({view, otherParent, label, sameAgain});
    expectLikesPointBackToTheirKind(objects);
    EXPECT_FALSE(objects[0].contains("like"));
    EXPECT_FALSE(objects[1].contains("like"));
    EXPECT_FALSE(objects[2].contains("like"));
    EXPECT_EQ(objects[3], json({{"id", 4}, {"kind", "label"}, {"like", 1}}));
}

TEST(ObjectList, APropertyTheEarlierObjectHasAndThisOneLacksIsNull)
{
    auto earlier = rowLabel(1, 0, "a");
    auto later = rowLabel(2, 0, "a");
    // Index 7 follows the order of properties in rowLabel, so a property added before
    // textAlignment there shifts it.
    later.properties.erase(later.properties.begin() + 7); // textAlignment
    later.properties.push_back({"numberOfLines", "0"});
    auto objects = written({earlier, later});
    // Without the null, a reader would keep the textAlignment copied from object 1. The equal text
    // is left out, and the new numberOfLines is written in full.
    EXPECT_EQ(objects[1], json({{"id", 2}, {"kind", "label"}, {"like", 1}, {"textAlignment", nullptr}, {"numberOfLines", 0}}));
}

TEST(ObjectList, ObjectsAreWrittenWholeWhenLikeWouldNotBeShorter)
{
    // Nothing in common: naming the earlier one only adds bytes.
    auto objects = written({{1, "view", 9, {{"frame", "[0.0,0.0,1.0,1.0]"}}}, {2, "view", 9, {{"frame", "[0.0,0.0,2.0,2.0]"}}}});
    EXPECT_FALSE(objects[1].contains("like"));

    // An object holding a null of its own: the client drops a like object's
    // nulls, which would take this one's too.
    auto page = Sample{3, "webview", 9, {{"frame", "[0.0,0.0,320.0,400.0]"}, {"subviews", "[]"}, {"src", "null"}}};
    auto again = page;
    again.id = 4;
    objects = written({page, again});
    EXPECT_FALSE(objects[1].contains("like"));
    EXPECT_EQ(objects[1]["src"], nullptr);
}

// The list holds only the objects a later one may be written like, so a
// long list's objects and the differences among them are each written once
// and read back as they were given, however far apart.
TEST(ObjectList, ALongListReadsBackObjectByObject)
{
    std::string text;
    base::JsonWriter out(text);
    ObjectList objects(out);
    std::vector<json> expected;
    for (int row = 0; row < 500; ++row) {
        for (int style = 0; style < 4; ++style) {
            const Sample sample = rowLabel(1000 + 4 * row + style, style, "row " + std::to_string(row));
            objects.beginObject(sample.id, sample.kind, sample.parent);
            json whole = {{"id", sample.id}, {"kind", sample.kind}};
            for (const auto& [name, value] : sample.properties) {
                objects.valueWriter().raw(value);
                objects.keepValue(name);
                whole[name] = json::parse(value);
            }
            expected.push_back(whole);
        }
        // A difference between rows, and one with nothing to say.
        objects.beginDifference(row + 1);
        objects.valueWriter().integer(row);
        objects.keepValue("tag");
        expected.push_back({{"id", row + 1}, {"tag", row}});
        objects.beginDifference(9999);
        objects.dropObjectIfEmpty();
    }
    objects.finish();

    const json written = json::parse(text);
    ASSERT_EQ(written.size(), expected.size());
    std::map<toolkit::ObjectId, json> resolved;
    for (std::size_t i = 0; i < written.size(); ++i) {
        json object = written[i];
        if (object.contains("like")) {
            const json& earlier = resolved.at(object["like"]);
            json whole = earlier;
            for (const auto& [name, value] : object.items()) {
                if (value.is_null())
                    whole.erase(name);
                else
                    whole[name] = value;
            }
            whole.erase("like");
            object = whole;
        }
        resolved[object["id"]] = object;
        EXPECT_EQ(object, expected[i]) << i;
    }
}

}  // namespace
}  // namespace display
