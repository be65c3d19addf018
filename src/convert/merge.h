#pragma once
// The merge stage of a run: the text transfer of a data file and its binary transfer (.bin) read
// side by side into the merged file (.tmp), in which every COMP-3 field stands as a sign and its
// digits. The records stage converts the merged file.

#include <string>
#include <utility>
#include <vector>

#include "common/fileio.h"
#include "common/window_model.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

struct RecordRange;
struct RunPlan;

// The merged file a merge wrote, and what it was made of.
struct MergedFile {
    std::string path;      // its name (the outputs are named after it)
    std::string diskPath;  // where its bytes are until the outputs are committed
    // The data file and its binary transfer: no output may replace them.
    std::vector<std::string> inputs;
    // The two files as the merge found them: a run that sees another stamp commits nothing.
    std::vector<std::pair<std::string, io::FileStamp>> stamps;
};

// Merges the plan's data file (the plan's range of it) with its binary transfer into the merged
// file, added to outputs. Neither the merged file nor the outputs of its conversion may replace
// one of the two files or alsoRead. False when the run ends here (its message shown); open
// failures throw FileError before any record.
bool MergeIntoSet(WindowModel& window, const FieldTable& table, const Settings& settings, const RunPlan& plan,
                  const std::vector<std::string>& alsoRead, io::OutputSet& outputs, MergedFile& mergedFile);

// The range's records of a data file merged with its binary transfer, each with its CR LF, as
// MergeIntoSet writes them into the merged file; the messages of the merge go to window. With
// byteByByte every record is read the byte-by-byte way the merge takes near the ends of the
// files, so that the two ways can be held to the same bytes and messages. Open failures throw
// FileError.
std::string MergeRecordsOf(WindowModel& window, const std::string& dataPath, const FieldTable& table,
                           const RecordRange& range, bool byteByByte);

// The high half of a packed byte as one character ("0".."9", "?" above 9).
char PackedHighDigit(unsigned char b);
// The low half: "+" for 0xC, 0xA, 0xE, 0xF; "-" for 0xD, 0xB; else the digit.
char PackedLowDigit(unsigned char b);

// One record of a data file merged with its binary transfer, as the merge writes it.
struct MergedSample {
    std::string merged;        // the merged record
    // The text record does not fit the layout: no CR LF right behind its fields, a CR without its
    // LF in a packed field, or a file that ends inside it.
    bool wrongLength = false;
};

// The first records (at most maxRecords) of a data file merged with its binary transfer, for a
// look at them: reads no further than those records, writes nothing and shows no message.
// Open failures throw FileError.
std::vector<MergedSample> MergeFirstRecords(const std::string& dataPath, const FieldTable& table,
                                            size_t maxRecords);

}  // namespace mirotaba
