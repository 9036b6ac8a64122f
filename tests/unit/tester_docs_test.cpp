// The testers' guides list every stored key, inspectable value and remote key the code knows,
// and the tables read from runs of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/stored_keys.h"
#include "app/tester_docs.h"
#include "app/values.h"
#include "content/json_reader.h"
#include "services/RemoteConfig.h"

namespace gb {
namespace {

// Regenerates the marked tables of the guide pages through with_generated_tables and compares the
// result with the files on disk, in the docs directory beside the content directory. The other
// tests check the registries behind those tables: remote keys against the value table, values
// against their meanings, progress keys against the stored-key rows. The last one runs the same
// generator on a small page held in memory.
const std::string kDocs = std::string(GEARBOTS_CONTENT_DIR) + "/../docs/";

// With GEARBOTS_WRITE_DOCS=1 a mismatch rewrites the page's tables instead of failing.
TEST(TesterDocs, ThePagesHoldTheTablesOfTheRegistries) {
  for (const char* name : {"testers.md", "ads.md"}) {
    const std::string path = kDocs + name;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const std::string wanted = with_generated_tables(page);
    // Only the presence of the variable counts, so GEARBOTS_WRITE_DOCS=0 also rewrites. A page
    // that already matches is left untouched either way.
    if (page != wanted && std::getenv("GEARBOTS_WRITE_DOCS") != nullptr) {
      std::ofstream(path) << wanted;
      continue;
    }
    EXPECT_EQ(page, wanted) << name << ": run the tests with GEARBOTS_WRITE_DOCS=1 to write them";
  }
}

TEST(TesterDocs, EveryRemoteKeyHasAnEffectAndAValue) {
  for (const RemoteKey& k : RemoteConfig::keys()) {
    EXPECT_FALSE(remote_key_effect(k.key).empty()) << k.key;
    const std::string value = "RemoteConfig." + std::string(k.name);
    EXPECT_TRUE(std::any_of(value_table().begin(), value_table().end(), [&](const ValueDef& v) {
      return v.name == value;
    })) << value;
  }
}

TEST(TesterDocs, EveryValueHasAMeaningAndEveryKeyARow) {
  for (const ValueDef& v : value_table())
    EXPECT_FALSE(value_meaning(v.name).meaning.empty()) << v.name;
  const GameContent content = load_game_content(content_dir());
  for (const std::string& key : progress_keys(content)) {
    bool listed = false;
    // A row without a placeholder covers just its own key; a row with one also covers longer keys
    // that begin with it, as a row "Level" with a placeholder would cover "Level1".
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
  // Output must be stable when fed back, or a freshly rewritten page would fail the comparison on
  // the next run.
  EXPECT_EQ(with_generated_tables(out), out);
}

}  // namespace
}  // namespace gb
