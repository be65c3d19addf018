// COPY clauses: any file read by the COPY-clause command of a headless main window, or any lines
// handed straight to the structure walk.
//
// Input: one flag byte (bit 0: CommentAfterSemicolon; bit 1: walk the lines directly), then the
// file's bytes.
//
// Checked: the only error that escapes a load is a number that does not convert; HeaderRowCount
// stays within the levels read (01 to 49), with a row for each level up to it (21 rows at least,
// 50 at most); a completed load leaves one layout entry a line (each in the layout format), an
// empty last line, the rows and the entries joined by commas at the end of the listing; a load
// that ends with a message leaves the layout pane and the header rows as they were; the listing
// pane ends unmodified; no file stays open.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/tform1.h"
#include "common/errors.h"
#include "fuzz_support.h"
#include "layout/copy_clause.h"
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

bool Digits(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    s.remove_prefix(n);
    return n > 0;
}

// X n, N n or [S] n [. d], each with an optional C or C k behind it.
bool IsLayoutEntry(std::string_view s) {
    if (!s.empty() && (s[0] == 'X' || s[0] == 'N')) {
        s.remove_prefix(1);
        if (!Digits(s)) return false;
    } else {
        if (!s.empty() && s[0] == 'S') s.remove_prefix(1);
        if (!Digits(s)) return false;
        if (!s.empty() && s[0] == '.') {
            s.remove_prefix(1);
            if (!Digits(s)) return false;
        }
    }
    if (!s.empty() && s[0] == 'C') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] >= '0' && s[0] <= '9') s.remove_prefix(1);
    }
    return s.empty();
}

void LoadThroughWindow(std::string_view bytes, bool commentAfterSemicolon) {
    const int descriptors = OpenDescriptors();
    const std::string path = Scratch::Get().File("record.cpy");
    PutFile(path, bytes);

    test::FakeWindowOps ops;
    TForm1 form(ops, Scratch::Get().File("mirotaba"));
    form.Config = DefaultSettings();
    form.Config.CommentAfterSemicolon = commentAfterSemicolon;
    form.Memo1().SetText("KEPT\r\n");
    form.Headers.HeaderRowCount = 7;
    for (size_t i = 0; i < form.Headers.HeaderRows.size(); ++i)
        form.Headers.HeaderRows[i] = "row" + std::to_string(i);
    const HeaderRowsState before = form.Headers;

    ops.QueueFile(path);
    bool convertError = false;
    try {
        form.LoadCopy1Click();
    } catch (const ConvertError&) {
        convertError = true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        FUZZ_CHECK(false, "only a number that does not convert escapes a load");
    }
    FUZZ_CHECK(form.Headers.HeaderRowCount >= 0 && form.Headers.HeaderRowCount <= kMaxCopyLevel,
               "HeaderRowCount within the rows");
    FUZZ_CHECK(!form.Memo2().Modified(), "the listing pane ends unmodified");
    FUZZ_CHECK(OpenDescriptors() == descriptors, "the file is closed");

    const bool completed = !convertError && ops.messages.empty();
    const TextPane& layout = form.Memo1();
    const TextPane& listing = form.Memo2();
    if (completed) {
        FUZZ_CHECK(layout.Count() >= 1 && layout.Line(layout.Count() - 1).empty(),
                   "the layout ends with an empty line");
        std::string joined;
        for (int i = 0; i + 1 < layout.Count(); ++i) {
            FUZZ_CHECK(IsLayoutEntry(layout.Line(i)), "every entry is in the layout format");
            joined += layout.Line(i);
            joined += ',';
        }
        const int rows = static_cast<int>(form.Headers.HeaderRows.size());
        FUZZ_CHECK(listing.Count() >= rows + 1, "the listing ends with the rows and the list");
        FUZZ_CHECK(listing.Line(listing.Count() - 1) == joined, "the listing's last line is the layout list");
        for (int i = 0; i < rows; ++i) {
            FUZZ_CHECK(listing.Line(listing.Count() - rows - 1 + i) ==
                           form.Headers.HeaderRows[static_cast<size_t>(i)],
                       "the listing shows the header rows");
        }
        FUZZ_CHECK(form.Headers.HeaderRows[0].find_first_not_of(',') == std::string::npos,
                   "row 0 holds no name");
    } else {
        FUZZ_CHECK(layout.Count() == 1 && layout.Line(0) == "KEPT",
                   "an unfinished load leaves the layout pane");
        if (!convertError) {
            FUZZ_CHECK(form.Headers.HeaderRowCount == before.HeaderRowCount &&
                           form.Headers.HeaderRows == before.HeaderRows,
                       "a load that ends with a message leaves the header rows");
        }
    }
}

void WalkDirectly(std::string_view bytes) {
    test::FakeWindow w;
    w.model.Memo2.SetText(bytes);
    HeaderRowsState headers;
    CopyWalker walker(w.model, headers);
    try {
        walker.WalkCopyLevels(0);
    } catch (const ConvertError&) {
        return;
    } catch (const CopyLoadStopped&) {
        FUZZ_CHECK(w.ops.messages.size() == 1, "a stopped walk shows one message");
        return;
    }
    // Levels 01 to 49 are read: a row for each level up to the deepest, and never fewer than 21.
    FUZZ_CHECK(headers.HeaderRowCount >= 0 && headers.HeaderRowCount <= kMaxCopyLevel,
               "HeaderRowCount within the levels read");
    FUZZ_CHECK(walker.WalkRows.size() >= static_cast<size_t>(std::max(kHeaderLevels, headers.HeaderRowCount + 1)) &&
                   walker.WalkRows.size() <= static_cast<size_t>(kMaxCopyLevel + 1),
               "a row for every level read, 21 at least and 50 at most");
    FUZZ_CHECK(w.ops.messages.empty(), "a finished walk shows nothing");
    std::string_view list = walker.LayoutList;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        FUZZ_CHECK(comma != std::string_view::npos, "every entry is followed by a comma");
        FUZZ_CHECK(IsLayoutEntry(list.substr(0, comma)), "every entry is in the layout format");
        list.remove_prefix(comma + 1);
    }
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t flags = mirotaba::fuzz::TakeByte(input);
    if (flags & 2) {
        mirotaba::fuzz::WalkDirectly(input);
    } else {
        mirotaba::fuzz::LoadThroughWindow(input, (flags & 1) != 0);
    }
    return 0;
}
