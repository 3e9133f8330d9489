// The documentation cannot rot: every code block marked `<!-- example: PATH -->` is text of that
// file, every example scene runs (with its input script, and prints its expected log where one is
// kept), and the component reference is what `ironwing describe` prints today.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "scenario_support.h"

namespace fs = std::filesystem;

namespace {

// The docs folder is found as a sibling of the data folder: parent_path() drops the last path
// component, so a data directory of /src/data gives /src/docs. IW_SOURCE_DATA_DIR must have no
// trailing slash, or only the slash would be dropped.
fs::path docs_dir() {
    return fs::path(IW_SOURCE_DATA_DIR).parent_path() / "docs";
}

// The target is a path relative to the docs folder, and line is the 1-based number of the marker
// itself, kept for failure messages.
struct MarkedBlock {
    std::string page, target, text;
    int line = 0;
};

// The fenced block after each marker of a page.
std::vector<MarkedBlock> marked_blocks(const fs::path& page) {
    std::vector<MarkedBlock> blocks;
    std::istringstream in(iwtest::read_file(page));
    // regex_match needs the whole line to fit, so a marker inside a sentence or an indented one is
    // not picked up. The path cannot contain spaces.
    static const std::regex marker(R"(^<!-- example: (\S+) -->\s*$)");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_match(line, m, marker)) continue;
        MarkedBlock block{page.filename().string(), m[1].str(), "", number};
        // This line is skipped without a look at it, so the fence must come directly after the
        // marker. The loop below then collects lines until one starts with three backticks, each
        // with its newline put back.
        std::getline(in, line), ++number;  // the opening fence
        while (std::getline(in, line) && (++number, line.rfind("```", 0) != 0)) block.text += line + "\n";
        blocks.push_back(block);
    }
    return blocks;
}

class Docs : public iwtest::ScenarioTest {};

TEST_F(Docs, every_marked_block_is_text_of_its_file) {
    int checked = 0;
    for (auto& entry : fs::directory_iterator(docs_dir())) {
        // directory_iterator does not descend, so only pages directly in the docs folder are read.
        if (entry.path().extension() != ".md") continue;
        for (const MarkedBlock& b : marked_blocks(entry.path())) {
            const std::string file = iwtest::read_file(docs_dir() / b.target);
            EXPECT_FALSE(file.empty()) << b.page << ":" << b.line << ": no file " << b.target;
            // A substring search lets a block quote just part of a file, but indentation and line
            // breaks must match exactly.
            EXPECT_NE(file.find(b.text), std::string::npos)
                << b.page << ":" << b.line << ": the block is no longer in " << b.target << ":\n"
                << b.text;
            ++checked;
        }
    }
    // Without this, a changed marker syntax would leave nothing to compare and the test would
    // still pass.
    EXPECT_GT(checked, 0) << "no marked examples found in " << docs_dir();
}

TEST_F(Docs, every_example_scene_runs_and_prints_its_expected_log) {
    for (auto& entry : fs::directory_iterator(docs_dir() / "examples")) {
        const fs::path scene = entry.path();
        if (scene.extension() != ".json") continue;
        std::vector<std::string> args = {scene.string(), "--seconds", "30"};
        // replace_extension() changes the path it is called on, hence the copy: x.json stays
        // intact while x.input is looked up.
        fs::path input = fs::path(scene).replace_extension(".input");
        if (fs::exists(input)) args.insert(args.end(), {"--input", input.string()});
        iwtest::RunResult r = run_scene(args);
        ASSERT_EQ(r.status, 0) << scene << "\n" << r.output();
        EXPECT_EQ(log.find("error:"), std::string::npos) << scene << "\n" << log;
        fs::path expected = fs::path(scene).replace_extension(".log");
        if (fs::exists(expected)) {
            // The whole log is compared, so a kept log must come from a run with these same
            // arguments, the 30 seconds and any input script included.
            EXPECT_EQ(log, iwtest::read_file(expected)) << scene;
        }
    }
}

TEST_F(Docs, the_component_reference_matches_the_registry) {
    iwtest::RunResult r = run_ironwing({"describe"});
    ASSERT_EQ(r.status, 0) << r.output();
    // EXPECT_TRUE over == keeps a mismatch from printing both full texts, as EXPECT_EQ would.
    EXPECT_TRUE(r.out == iwtest::read_file(docs_dir() / "components.md"))
        << "docs/components.md is out of date: regenerate it with `ironwing describe > docs/components.md`";
}

}  // namespace
