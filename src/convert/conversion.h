#pragma once
// The record conversion run and the packed-decimal merge.

#include <cstdint>
#include <string>
#include <vector>

#include "common/window_model.h"
#include "layout/field_table.h"
#include "layout/header_rows.h"
#include "settings/settings.h"

namespace mirotaba {

// Records between two updates of the status text within a pass; every pass also sets its last
// count.
constexpr uint64_t kStatusEvery = 4096;

namespace io {
class OutputSet;
}

// What a run reads and reports through. The field table's kanji spans are moved in place for
// merged records.
struct ConversionContext {
    WindowModel& window;
    FieldTable& table;
    const Settings& settings;
    const HeaderRowsState& headers;
    // The files the layout and the settings came from (layout file, COPY clause, settings file):
    // like the data file, none of them may be replaced by an output.
    std::vector<std::string> inputs = {};
};

// Converts one data file into the SJIS text file, the CSV file and (with NeedEqFile) the EQ file.
// Reports by messages, the status text and the listing pane; file errors during the passes
// throw FileError. The outputs are written under temporary names and put in place only when
// the whole file has been converted; a refusal or an error leaves the previous ones.
void ConvertDataFile(ConversionContext& context, const std::string& dataPath);

// The run behind ConvertDataFile: reads the records from recordsPath, names the outputs and its
// messages after dataPath, and adds the outputs to outputs, which the caller commits. inputs
// are the files no output may replace (besides context.inputs); outputs must not be the same
// file as one another nor as any of alsoWritten. False when the run was refused by a message
// or ended silently.
bool ConvertRecords(ConversionContext& context, const std::string& dataPath, const std::string& recordsPath,
                    const std::vector<std::string>& inputs, const std::vector<std::string>& alsoWritten,
                    io::OutputSet& outputs);

// The message that refuses a data file that is not a regular file (a pipe, a device).
std::string NotRegularFileText(const std::string& path);

// The message that refuses outputs of which one would replace one of the inputs or another
// output (the same file after following links); "" when every output is a file of its own.
std::string OutputClashMessage(const std::vector<std::string>& outputs,
                               const std::vector<std::string>& inputs);

// The files a conversion of a data file writes.
struct OutputNames {
    std::string text;
    std::string csv;
    std::string eq;  // "" without NeedEqFile
};

// The output names of a data file by the settings, its subfolders created when they are missing
// (unless createFolders is false); false when a subfolder cannot be made (or has no valid name).
// The merge's files have the same names.
bool MakeOutputNames(const std::string& dataPath, const Settings& settings, OutputNames& names,
                     bool createFolders = true);

// The folder name beside the data file (created when missing), or "" when there is none: an
// empty name, a name holding a path separator ("/" or "\"), or a folder that cannot be made.
std::string MakeSaveSubdir(const std::string& dataPath, const std::string& name);

// Merges the data file with its binary transfer (.bin) into the merged file (.tmp) and converts
// that. Open failures throw FileError before any record.
void MergePackedFields(ConversionContext& context, const std::string& dataPath);

// The high half of a packed byte as one character ("0".."9", "?" above 9).
char PackedHighDigit(unsigned char b);
// The low half: "+" for 0xC, 0xA, 0xE, 0xF; "-" for 0xD, 0xB; else the digit.
char PackedLowDigit(unsigned char b);

// Converts a data file the way the layout asks for: through the merge with its binary transfer
// when the layout holds a COMP field or an "L" line, else directly.
void ConvertWithDispatch(ConversionContext& context, const std::string& dataPath);

}  // namespace mirotaba
