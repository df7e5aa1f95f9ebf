#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Base/JsonWriter.h"
#include "Platform/Server/ResourceResolver.h"
#include "Platform/Toolkit/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

namespace display {
namespace {

const std::filesystem::path kData = std::getenv("VELMARK_TEST_DATA") ? std::getenv("VELMARK_TEST_DATA") : "data";

class PropertyEncoderTest : public ::testing::Test {
protected:
    PropertyEncoderTest()
    {
        std::filesystem::copy_file(kData / "dot.png", m_outside, std::filesystem::copy_options::overwrite_existing);
        m_resources.mount("/res/0/", kData);
    }
    ~PropertyEncoderTest() override { std::filesystem::remove(m_outside); }

    std::string encoded(const toolkit::PropertyValue& value) const
    {
        std::string text;
        base::JsonWriter out(text);
        m_encoder.write(out, value);
        return text;
    }

    std::string served() const { return (kData / "dot.png").string(); }

    const std::filesystem::path m_outside =
        std::filesystem::temp_directory_path() / ("velmark-encoder-outside-" + std::to_string(::getpid()) + ".png");
    server::ResourceResolver m_resources;
    PropertyEncoder m_encoder{m_resources};
};

// The texts are what the held records hash: equal values must come out as
// equal texts, or a browser is sent what it already shows, and a value the
// client cannot read must never go out.
TEST_F(PropertyEncoderTest, ValuesBecomeTheClientsJsonByType)
{
    struct Case {
        const char* name;
        toolkit::PropertyValue value;
        std::string json;
    };
    const Case cases[] = {
        {"nothing", std::monostate{}, "null"},
        {"a flag", true, "true"},
        {"an integer", std::int64_t{-5}, "-5"},
        {"a float widened to double", double{0.3f}, "0.3"},
        {"a fraction past the step", 1.0 / 3, "0.3333"},
        {"negative zero", -0.0, "0.0"},
        {"a tiny negative", -0.00001, "0.0"},
        // JSON has no NaN or infinity; the client takes 0 rather than a
        // message it cannot parse.
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0.0"},
        {"infinity", std::numeric_limits<double>::infinity(), "0.0"},
        {"a text with quotes and a tab", std::string("say \"hi\"\t"), R"("say \"hi\"\t")"},
        {"ill-formed UTF-8", std::string("bad\xFF"), "\"bad\xEF\xBF\xBD\""},
        {"a point", toolkit::Point{1.5f, -2}, "[1.5,-2.0]"},
        {"a size", toolkit::Size{320, 480}, "[320.0,480.0]"},
        {"a rect of floats", toolkit::Rect{10.3f, 20, 100, 50}, "[10.3,20.0,100.0,50.0]"},
        {"the identity", toolkit::AffineTransform::identity(), "[1.0,0.0,0.0,1.0,0.0,0.0]"},
        {"a colour", toolkit::Color::rgba(0.3f, 0.6f, 0.9f, 1), "[0.3,0.6,0.9,1.0]"},
        {"a bold font", toolkit::Font::boldSystem(13), R"({"family":"System","size":13.0,"bold":true})"},
        {"texts", std::vector<std::string>{"a", ""}, R"(["a",""])"},
        {"integers", std::vector<std::int64_t>{3, -1}, "[3,-1]"},
        {"numbers, rounded like any other", std::vector<double>{0.1f, 2}, "[0.1,2.0]"},
        {"no list", std::vector<double>{}, "[]"},
        {"no drawing", std::shared_ptr<const toolkit::DisplayList>{}, "null"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encoded(row.value), row.json);
    }
}

// An image is sent as the address it is served under; a file outside the
// served folders, or no file, is null and never a path on this machine.
TEST_F(PropertyEncoderTest, ImageFilesBecomeServedAddressesOrNull)
{
    EXPECT_EQ(encoded(toolkit::ImageFile{served()}), "\"/res/0/dot.png\"");
    EXPECT_EQ(encoded(toolkit::ImageFile{m_outside.string()}), "null");
    EXPECT_EQ(encoded(toolkit::ImageFile{}), "null");
    EXPECT_EQ(encoded(std::vector<toolkit::ImageFile>{{served()}, {m_outside.string()}, {}}), R"(["/res/0/dot.png",null,null])");
    // A text that names a file stays the text it is.
    EXPECT_EQ(encoded(m_outside.string()), "\"" + m_outside.string() + "\"");

    // An image object's own path, as the toolkit reports it.
    for (const auto& [path, json] : {std::pair{served(), std::string("\"/res/0/dot.png\"")}, std::pair{m_outside.string(), std::string("null")}}) {
        SCOPED_TRACE(path);
        auto image = toolkit::Image::fromFile(path);
        ASSERT_TRUE(image);
        toolkit::PropertyList properties;
        image->inspect(properties);
        const toolkit::PropertyValue* value = properties.find("path");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(encoded(*value), json);
    }
}

TEST_F(PropertyEncoderTest, AnimationsCarryEveryFieldTheClientPlays)
{
    toolkit::AnimationInfo push{.key = "page", .kind = "transition", .keyPath = "", .fromValue = 0, .toValue = 0.25f,
                                .type = "push", .subtype = "fromRight", .timing = "easeInEaseOut", .duration = 0.35,
                                .repeatCount = 2, .autoreverses = true, .startTime = 12.00004};
    EXPECT_EQ(encoded(std::vector<toolkit::AnimationInfo>{push}),
              R"([{"key":"page","kind":"transition","keyPath":"","fromValue":0.0,"toValue":0.25,"type":"push",)"
              R"("subtype":"fromRight","timing":"easeInEaseOut","duration":0.35,"repeatCount":2.0,"autoreverses":true,)"
              R"("startTime":12.0}])");
}

// A drawing replays on the client's canvas in order; an image the display
// may not serve is left out of it rather than drawn from a path.
TEST_F(PropertyEncoderTest, DrawingsBecomeOperationsInOrderWithoutUnservedImages)
{
    namespace draw = toolkit::draw;
    auto drawing = std::make_shared<toolkit::DisplayList>(toolkit::DisplayList{
        draw::SaveState{},
        draw::Translate{5, 0.5f},
        draw::DrawImage{m_outside.string(), {8, 8}, {0, 0, 8, 8}},
        draw::DrawImage{served(), {8, 8}, {1, 2, 8, 8}},
        draw::BeginPath{},
        draw::MoveTo{{0, 0}},
        draw::ArcToPoint{{10, 0}, {10, 10}, 4},
        draw::ClosePath{},
        draw::FillPath{},
        draw::DrawText{"Hi", {0, 0, 50, 20}, toolkit::Font::system(12), toolkit::LineBreakMode::TailTruncation,
                       toolkit::TextAlignment::Right, toolkit::Color::black()},
        draw::RestoreState{},
    });
    EXPECT_EQ(encoded(std::shared_ptr<const toolkit::DisplayList>(drawing)),
              R"([{"op":"save"},{"op":"translate","x":5.0,"y":0.5},)"
              R"({"op":"image","url":"/res/0/dot.png","rect":[1.0,2.0,8.0,8.0]},)"
              R"({"op":"beginPath"},{"op":"moveTo","x":0.0,"y":0.0},)"
              R"({"op":"arcTo","x1":10.0,"y1":0.0,"x2":10.0,"y2":10.0,"radius":4.0},)"
              R"({"op":"closePath"},{"op":"fillPath"},)"
              R"({"op":"text","text":"Hi","rect":[0.0,0.0,50.0,20.0],"font":{"family":"System","size":12.0,"bold":false},)"
              R"("lineBreak":"tailTruncation","align":"right","color":[0.0,0.0,0.0,1.0]},{"op":"restore"}])");
}

}  // namespace
}  // namespace display
