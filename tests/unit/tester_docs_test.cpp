// The testers' guide lists every stored key and inspectable value the runner knows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/stored_keys.h"
#include "app/tester_docs.h"
#include "app/values.h"
#include "content/json_reader.h"

namespace gb {
namespace {

const std::string kPage = std::string(GEARBOTS_CONTENT_DIR) + "/../docs/testers.md";

// With GEARBOTS_WRITE_DOCS=1 a mismatch rewrites the page's tables instead of failing.
TEST(TesterDocs, ThePageHoldsTheTablesOfTheRegistries) {
  std::ifstream in(kPage);
  ASSERT_TRUE(in) << kPage;
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  const std::string wanted = with_generated_tables(page);
  if (page != wanted && std::getenv("GEARBOTS_WRITE_DOCS") != nullptr) {
    std::ofstream(kPage) << wanted;
    return;
  }
  EXPECT_EQ(page, wanted) << "run the tests with GEARBOTS_WRITE_DOCS=1 to write them";
}

TEST(TesterDocs, EveryValueHasAMeaningAndEveryKeyARow) {
  for (const ValueDef& v : value_table())
    EXPECT_FALSE(value_meaning(v.name).meaning.empty()) << v.name;
  const GameContent content = load_game_content(content_dir());
  for (const std::string& key : progress_keys(content)) {
    bool listed = false;
    for (const StoredKeyDoc& doc : stored_key_docs())
      listed = listed || key == doc.key ||
               (!doc.placeholder.empty() && key.starts_with(doc.key) && key != doc.key);
    EXPECT_TRUE(listed) << key;
  }
}

TEST(TesterDocs, GeneratedTablesReplaceOnlyTheirOwnPlace) {
  const std::string page =
      "intro\n<!-- generated: keys -->\nold\n<!-- end generated -->\nmiddle\n"
      "<!-- generated: values -->\n<!-- end generated -->\nend\n";
  const std::string out = with_generated_tables(page);
  EXPECT_EQ(out, "intro\n<!-- generated: keys -->\n" + stored_keys_table() +
                     "<!-- end generated -->\nmiddle\n<!-- generated: values -->\n" +
                     values_table() + "<!-- end generated -->\nend\n");
  EXPECT_EQ(with_generated_tables(out), out);
}

}  // namespace
}  // namespace gb
