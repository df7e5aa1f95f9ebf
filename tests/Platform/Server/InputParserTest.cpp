#include "Platform/Server/InputParser.h"

#include <gtest/gtest.h>

namespace server {
namespace {

InputEvent parsed(const std::string& message)
{
    auto result = parseInput(message);
    if (!result) {
        ADD_FAILURE() << message << ": " << result.error().text;
        return InputEvent{};
    }
    return *result;
}

TEST(InputParser, DecodesEachKindOfInput)
{
    auto tap = parsed(R"({"type":"tap","id":7,"x":10.5,"y":-3})");
    EXPECT_EQ(tap.type, InputType::Tap);
    EXPECT_EQ(tap.id, 7u);
    EXPECT_DOUBLE_EQ(tap.x, 10.5);
    EXPECT_DOUBLE_EQ(tap.y, -3);

    EXPECT_TRUE(parsed(R"({"type":"toggle","id":2,"on":true})").on);
    EXPECT_EQ(parsed(R"({"type":"selectSegment","id":2,"index":-1})").index, -1);
    EXPECT_EQ(parsed(R"({"type":"searchText","id":3,"text":"ß日本"})").text, "ß日本");
    auto edit = parsed(R"({"type":"searchText","id":3,"base":"ws","text":"wes","source":"a1-B_","edit":12})");
    EXPECT_EQ(edit.base, "ws");
    EXPECT_EQ(edit.text, "wes");
    EXPECT_EQ(edit.source, "a1-B_");
    EXPECT_EQ(edit.edit, 12u);
    EXPECT_EQ(parsed(R"({"type":"searchText","id":3,"base":"","text":"w"})").base, "");
    // Without a base, as older clients send it: the text replaces the bar's.
    EXPECT_EQ(parsed(R"({"type":"searchText","id":3,"text":"w"})").base, std::nullopt);
    EXPECT_EQ(parsed(R"({"type":"navigate","id":3,"url":"http://x/y"})").text, "http://x/y");
    EXPECT_EQ(parsed(R"({"type":"orientation","value":"landscapeLeft"})").text, "landscapeLeft");

    auto finished = parsed(R"({"type":"loadFinished","id":4,"src":"/res/0/a.html","width":320,"height":900})");
    EXPECT_EQ(finished.text, "/res/0/a.html");
    EXPECT_DOUBLE_EQ(finished.y, 900);
    EXPECT_EQ(parsed(R"({"type":"loadFailed","id":4,"src":""})").text, "");

    auto reading = parsed(R"({"type":"acceleration","x":0.1,"y":-0.98,"z":0.05})");
    EXPECT_EQ(reading.type, InputType::Acceleration);
    EXPECT_DOUBLE_EQ(reading.z, 0.05);
    // Fields a type does not use are ignored, not trusted.
    EXPECT_EQ(parsed(R"({"type":"press","id":1,"text":"ignored","extra":[1,2]})").text, "");
}

TEST(InputParser, RefusesMalformedInputWithAReason)
{
    for (const char* message : {
             "",
             "not json",
             "[1,2]",
             R"("tap")",
             R"({"id":1})",
             R"({"type":5})",
             R"({"type":"explode","id":1})",
             R"({"type":"press"})",
             R"({"type":"press","id":-1})",
             R"({"type":"press","id":"1"})",
             R"({"type":"press","id":1.5})",
             R"({"type":"tap","id":1,"x":1})",
             R"({"type":"tap","id":1,"x":1,"y":1e308})",
             R"({"type":"tap","id":1,"x":"1","y":1})",
             R"({"type":"toggle","id":1,"on":1})",
             R"({"type":"selectRow","id":1,"index":-2})",
             R"({"type":"selectRow","id":1,"index":2.5})",
             R"({"type":"selectRow","id":1,"index":99999999999})",
             R"({"type":"searchText","id":1,"text":null})",
             R"({"type":"searchText","id":1,"text":"a","base":null})",
             R"({"type":"searchText","id":1,"text":"a","source":"p"})",
             R"({"type":"searchText","id":1,"text":"a","edit":1})",
             R"({"type":"searchText","id":1,"text":"a","source":"p","edit":0})",
             R"({"type":"searchText","id":1,"text":"a","source":"p","edit":-1})",
             R"({"type":"searchText","id":1,"text":"a","source":"","edit":1})",
             R"({"type":"searchText","id":1,"text":"a","source":"a:b","edit":1})",
             R"({"type":"searchText","id":1,"text":"a","source":"012345678901234567890123456789012","edit":1})",
             R"({"type":"loadFinished","id":1})",
             R"({"type":"acceleration","x":0,"y":0})",
             "{\"type\":\"searchText\",\"id\":1,\"text\":\"\xff\xfe\"}",  // not UTF-8
         }) {
        SCOPED_TRACE(message);
        auto result = parseInput(message);
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.error().text.empty());
    }
}

}  // namespace
}  // namespace server
