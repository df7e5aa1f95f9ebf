#include "Platform/Server/MetricsEndpoint.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "scraper-Token_0123456789+/==";

class CountingSource final : public MetricsSource {
public:
    std::string metricsText(ScrapeFormat format) override
    {
        ++calls;
        return format == ScrapeFormat::OpenMetrics ? "om\n# EOF\n" : "text\n";
    }
    int calls = 0;
};

class MetricsTokenFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("velmark-token-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path write(const std::string& contents, mode_t mode = 0600)
    {
        const fs::path file = m_folder / ("token" + std::to_string(m_files++));
        std::ofstream(file, std::ios::binary) << contents;
        ::chmod(file.c_str(), mode);
        return file;
    }

    fs::path m_folder;
    int m_files = 0;
};

TEST_F(MetricsTokenFileTest, ReadsOneLineOfTokenAndLeavesTheLineEndOut)
{
    for (const std::string& contents : {std::string(kToken), std::string(kToken) + "\n", std::string(kToken) + "\r\n"}) {
        auto read = readBearerTokenFile(write(contents, 0400));
        ASSERT_TRUE(read) << read.error().text;
        EXPECT_EQ(read->text(), kToken);
    }
}

TEST_F(MetricsTokenFileTest, RefusesUnsafeOrMalformedFilesWithoutQuotingThem)
{
    const std::string secret(kToken);
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    struct Row {
        fs::path file;
        std::string says;
    } rows[] = {
        {write(secret, 0640), "(mode 0640); make it its owner's only: chmod 600"},
        {write(secret, 0604), "mode 0604"},
        {write(secret, 0620), "mode 0620"},
        {write("0123456789abcde"), "at least 16 characters"},
        {write(""), "at least 16 characters"},
        {write(secret + "\n" + secret), "one line"},
        {write(secret + " "), "one line"},
        {write("0123456789abcdef=0"), "one line"},
        {write(std::string(5000, 'a')), "larger than 4096 bytes"},
        {m_folder / "fifo", "not a regular file"},
        {m_folder, "not a regular file"},
        {m_folder / "missing", "No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.string());
        auto read = readBearerTokenFile(row.file);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().text.find(row.file.string()), std::string::npos) << read.error().text;
        EXPECT_NE(read.error().text.find(row.says), std::string::npos) << read.error().text;
        EXPECT_EQ(read.error().text.find(secret), std::string::npos);
    }
}

class MetricsEndpointTest : public ::testing::Test {
protected:
    static HttpRequest scrape(std::string authorization, std::string accept = {})
    {
        HttpRequest request;
        request.method = "GET";
        request.target = "/metrics";
        request.host = "monitored.example:9100";
        request.authorization = std::move(authorization);
        request.accept = std::move(accept);
        return request;
    }

    CountingSource m_source;
    MetricsEndpoint m_endpoint{AccessToken::fromText(kToken), m_source};
};

TEST_F(MetricsEndpointTest, OnlyTheBearerTokenOpensItAndNothingIsComputedBefore)
{
    const std::string good = std::string("Bearer ") + kToken;
    for (const std::string& authorization :
         {std::string(), std::string(kToken), "Basic " + std::string(kToken), std::string("Bearer"), std::string("Bearer "),
          good.substr(0, good.size() - 1), good + "x", "Bearer" + std::string(kToken), good + ", " + good}) {
        SCOPED_TRACE(authorization);
        const HttpResponse answer = m_endpoint.answer(scrape(authorization));
        EXPECT_EQ(answer.status, 401);
        ASSERT_EQ(answer.headers.size(), 1u);
        EXPECT_EQ(answer.headers[0], (std::pair<std::string, std::string>("WWW-Authenticate", "Bearer")));
        EXPECT_EQ(answer.body.find("text"), std::string::npos);
    }
    EXPECT_EQ(m_source.calls, 0);

    for (const std::string& authorization : {good, "bearer " + std::string(kToken), "Bearer  " + std::string(kToken)}) {
        SCOPED_TRACE(authorization);
        EXPECT_EQ(m_endpoint.answer(scrape(authorization)).status, 200);
    }
    EXPECT_EQ(m_source.calls, 3);
}

TEST_F(MetricsEndpointTest, ServesOpenMetricsToWhoeverAsksForItAndTheOlderTextToOthers)
{
    const std::string good = std::string("Bearer ") + kToken;
    struct Row {
        std::string accept;
        std::string contentType;
        std::string body;
    } rows[] = {
        // What Prometheus 2.42 sends.
        {"application/openmetrics-text;version=1.0.0,application/openmetrics-text;version=0.0.1;q=0.75,"
         "text/plain;version=0.0.4;q=0.5,*/*;q=0.1",
         "application/openmetrics-text; version=1.0.0; charset=utf-8", "om\n# EOF\n"},
        {"Application/OpenMetrics-Text", "application/openmetrics-text; version=1.0.0; charset=utf-8", "om\n# EOF\n"},
        {"", "text/plain; version=0.0.4; charset=utf-8", "text\n"},
        {"*/*", "text/plain; version=0.0.4; charset=utf-8", "text\n"},
        {"text/plain;version=0.0.4, application/openmetrics-text; q=0", "text/plain; version=0.0.4; charset=utf-8",
         "text\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.accept);
        const HttpResponse answer = m_endpoint.answer(scrape(good, row.accept));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.contentType, row.contentType);
        EXPECT_EQ(answer.body, row.body);
    }
}

}  // namespace
}  // namespace server
