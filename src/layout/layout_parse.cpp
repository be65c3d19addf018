#include "layout/layout_parse.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/strutil.h"

namespace mirotaba {

namespace {

// How many bytes after its letter an entry's number may take; the rest of the line is ignored.
constexpr size_t kSignedTextMax = 32;
constexpr size_t kDecimalsTextMax = 32;
constexpr size_t kCountTextMax = 16;
constexpr size_t kRecordLengthTextMax = 512;

// A line whose number does not convert (or whose length cannot be counted) ends the parse.
struct BadLine {};

int32_t Number(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw BadLine{};
    return value;
}

// The bytes after the first one, at most max of them.
std::string_view After(std::string_view line, size_t max) {
    return line.substr(1, max);
}

// A numeric entry's text: "n" or "n.d". Gives the field length n + d and the decimals d.
void ReadDigits(std::string_view text, int64_t& length, int32_t& decimals) {
    size_t point = text.find('.');
    if (point == std::string_view::npos) {
        length = Number(text);
        decimals = 0;
        return;
    }
    int32_t n = Number(text.substr(0, point));
    decimals = Number(text.substr(point + 1, kDecimalsTextMax));
    length = static_cast<int64_t>(n) + decimals;
}

bool FitsInt32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

int ClampToInt(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// The running total after a field of this length; positions after it (total + 1) must still
// be countable.
int32_t Advance(int32_t total, int64_t length) {
    int64_t next = static_cast<int64_t>(total) + length;
    if (!FitsInt32(length) || !FitsInt32(next) || !FitsInt32(next + 1)) throw BadLine{};
    return static_cast<int32_t>(next);
}

void SetField(FieldEntry& e, int64_t length, int32_t decimals, bool numeric, bool isSigned) {
    e.FieldLength = static_cast<int32_t>(length);  // Advance has checked that it fits
    e.FieldDecimals = decimals;
    e.FieldIsNumeric = numeric;
    e.FieldIsSigned = isSigned;
}

// The sign place behind the digits of an "S" entry, cut off the text.
SignPlace CutSignPlace(std::string_view& text) {
    auto endsWith = [&](std::string_view suffix) {
        return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    };
    SignPlace place = SignPlace::Trailing;
    size_t cut = 0;
    if (endsWith("LS")) {
        place = SignPlace::LeadingSeparate;
        cut = 2;
    } else if (endsWith("TS")) {
        place = SignPlace::TrailingSeparate;
        cut = 2;
    } else if (endsWith("L")) {
        place = SignPlace::Leading;
        cut = 1;
    }
    text.remove_suffix(cut);
    return place;
}

std::string BinaryInTextMessage(const std::vector<std::string>& names, int line, const std::string& entry) {
    std::string text;
    const size_t at = static_cast<size_t>(line);
    if (at < names.size() && !names[at].empty()) text = names[at] + " ";
    text += Sjis("(桁数設定の");
    AppendInt(text, line + 1);
    text += Sjis("行目 ") + entry + Sjis(") は2進数（COMP）の項目なので、テキスト転送のファイルからは読めません。") +
            Sjis("バイナリ転送のファイル（.bin）を EBCDIC のまま変換してください（--input ebcdic-…、") +
            Sjis("設定画面の「データファイルの形式」）。2進数の項目もパック10進数の項目も読めます");
    return text;
}

}  // namespace

std::string LayoutErrorText(int line, std::string_view text) {
    // A line is shown up to kShownBytes bytes, not cut inside a double-byte character.
    constexpr size_t kShownBytes = 60;
    size_t shown = 0;
    while (shown < text.size() && shown < kShownBytes) {
        const size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[shown])) ? 2 : 1;
        if (shown + width > kShownBytes) break;
        shown += width;
    }
    std::string message = Sjis("桁数設定にエラーがあります (");
    AppendInt(message, static_cast<long long>(line) + 1);
    message += Sjis(" 行目: ");
    message.append(text.substr(0, std::min(shown, text.size())));
    if (shown < text.size()) message += "...";
    message += ")";
    return message;
}

void ParseLayout(WindowModel& window, FieldTable& table, bool binaryComp) {
    table.Clear();
    int32_t total = 0;

    const TextPane& pane = window.Memo1;
    const int lineCount = pane.Count();
    // Room for an entry for each line up to the first empty one and the end marker, at once:
    // growing by doubling would take up to twice the memory of a long layout.
    int lines = 0;
    while (lines < lineCount && !pane.Line(lines).empty()) ++lines;
    table.entries.reserve(static_cast<size_t>(lines) + 1);
    int i = 0;
    int64_t lineStart = 0;  // byte position of line i in the pane's text (lines joined by CR LF)
    for (; i < lineCount; ++i) {
        const std::string_view fullLine = pane.Line(i);
        if (fullLine.empty()) return;  // an empty line ends the layout; the status text stays

        const size_t index = static_cast<size_t>(i);
        const char kind = fullLine[0];
        table.Entry(index).FieldComp = -1;

        try {
            if (kind == 'L') {
                table.LayoutRecordLength = Number(After(fullLine, kRecordLengthTextMax));
                lineStart += static_cast<int64_t>(fullLine.size()) + 2;
                continue;
            }

            std::string_view line = fullLine;
            size_t marker = line.find('C');
            if (marker != std::string_view::npos) {
                int32_t comp = marker + 1 == line.size() ? 0 : Number(line.substr(marker + 1, 1));
                table.Entry(index).FieldComp = comp;
                line = line.substr(0, marker);
                if (!table.HasCompField) {
                    table.HasCompField = true;
                    const bool readable = comp == 3 || (binaryComp && (comp == 0 || comp == 4 || comp == 5));
                    if (!readable)
                        window.ShowMessage(Sjis("COMP-? 型のフィールドがあるので正しく処理できません"));
                }
            }

            if ((kind >= '0' && kind <= '9') || kind == 'S' || kind == 's') {
                const bool isSigned = kind == 'S' || kind == 's';
                int64_t length = 0;
                int32_t decimals = 0;
                std::string_view digits = isSigned ? After(line, kSignedTextMax) : line;
                const SignPlace sign = isSigned ? CutSignPlace(digits) : SignPlace::Trailing;
                if (sign != SignPlace::Trailing && marker != std::string_view::npos) throw BadLine{};
                ReadDigits(digits, length, decimals);
                if (sign == SignPlace::LeadingSeparate || sign == SignPlace::TrailingSeparate) ++length;
                total = Advance(total, length);
                SetField(table.Entry(index), length, decimals, true, isSigned);
                table.Entry(index).FieldSign = sign;
            } else if (kind == 'N' || kind == 'n') {
                const int64_t length = 2 * static_cast<int64_t>(Number(After(line, kCountTextMax)));
                const int32_t start = total + 1;
                total = Advance(total, length);
                table.spans.push_back(KanjiSpan{start, total + 1, static_cast<int32_t>(index)});
                SetField(table.Entry(index), length, 0, false, false);
            } else if (kind == 'X' || kind == 'x') {
                const int64_t length = Number(After(line, kCountTextMax));
                total = Advance(total, length);
                SetField(table.Entry(index), length, 0, false, false);
            } else if (kind != 'C') {
                // A line that starts with no kind of entry ("Q9", a blank in front) cannot be
                // read: taken for no field, it would end the fields quietly.
                throw BadLine{};
            }
            // A COMP marker alone defines no field: the entry stays as it is.
        } catch (const BadLine&) {
            window.Memo1.Select(ClampToInt(lineStart), ClampToInt(static_cast<int64_t>(fullLine.size())));
            table.LayoutError = true;
            table.LayoutErrorLine = i;
            window.ShowMessage(LayoutErrorText(i, fullLine));
            break;
        }
        lineStart += static_cast<int64_t>(fullLine.size()) + 2;
    }

    table.Entry(static_cast<size_t>(i)).FieldLength = -1;  // the end marker
    std::string status = Sjis("合計フィールド数： ");
    AppendInt(status, total);
    window.SetStatus(status);
}

void RefuseBinaryInTextTransfer(WindowModel& window, FieldTable& table, const std::vector<std::string>& names) {
    RefuseBinaryInTextTransfer(window, table, FieldNamesSource([&names] { return names; }));
}

void RefuseBinaryInTextTransfer(WindowModel& window, FieldTable& table, const FieldNamesSource& names) {
    if (table.LayoutError) return;
    const TextPane& pane = window.Memo1;
    const int lineCount = std::min(pane.Count(), static_cast<int>(table.entries.size()));
    int64_t lineStart = 0;
    bool packedFirst = false;
    for (int i = 0; i < lineCount; ++i) {
        const std::string_view line = pane.Line(i);
        if (line.empty()) return;
        const int32_t comp = line[0] == 'L' ? -1 : table.entries[static_cast<size_t>(i)].FieldComp;
        if (comp >= 0 && !packedFirst) {
            if (comp != 3) return;  // the first marker's own message has been shown
            packedFirst = true;
        } else if (packedFirst && (comp == 0 || comp == 4 || comp == 5)) {
            window.Memo1.Select(ClampToInt(lineStart), ClampToInt(static_cast<int64_t>(line.size())));
            table.LayoutError = true;
            table.LayoutErrorLine = i;
            table.BinaryInTextTransfer = true;
            window.ShowMessage(BinaryInTextMessage(names(), i, std::string(line)));
            return;
        }
        lineStart += static_cast<int64_t>(line.size()) + 2;
    }
}

}  // namespace mirotaba
