/*
 * Checks that JsonWriter's chained builder emits text a standard parser reads back unchanged,
 * covering escapes, control characters, an embedded NUL and multibyte UTF-8. It also checks that
 * integer cents are written as exact peso amounts with trailing zeros dropped.
 */
#include "http/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace obr::test {
namespace {

TEST(JsonWriter, TextsSurviveARoundTripThroughAParser)
{
    const std::vector<std::string> texts = {
        "",
        "Instalación de termotanque — 80 l",
        "comillas \"dobles\" y barra \\ invertida",
        "línea 1\nlínea 2\r\n\ttabulada",
        std::string("control \x01\x1f y nulo ") + std::string(1, '\0') + "fin",
        "emoji 👋 y ñandú",
    };
    http::JsonWriter w;
    w.beginObject().key("items").beginArray();
    for (const auto& t : texts)
        w.value(t);
    w.endArray().key("n").value(std::int64_t(-42)).key("flag").value(true).key("none").null().endObject();

    const auto parsed = nlohmann::json::parse(w.text());
    ASSERT_EQ(parsed["items"].size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(parsed["items"][i], texts[i]) << i;
    EXPECT_EQ(parsed["n"], -42);
    EXPECT_EQ(parsed["flag"], true);
    EXPECT_TRUE(parsed["none"].is_null());
}

TEST(JsonWriter, CentsAreWrittenAsExactPesos)
{
    // For example 150050 cents gives "1500.5" and 150005 gives "1500.05", while −5 keeps its sign
    // as "-0.05".
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},          {150000, "1500"},   {150050, "1500.5"}, {150005, "1500.05"},
        {-150, "-1.5"},    {-5, "-0.05"},      {99, "0.99"},       {100'000'000'000'000LL, "1000000000000"},
    };
    for (const auto& [cents, expected] : cases) {
        http::JsonWriter w;
        w.cents(cents);
        EXPECT_EQ(w.text(), expected) << cents;
    }
}

} // namespace
} // namespace obr::test
