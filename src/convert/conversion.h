#pragma once
// The record conversion run and the packed-decimal merge.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/window_model.h"
#include "convert/record_source.h"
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

// A stretch of a data file's records: count records from the first-th (counted from 1); a count
// of 0 runs to the end. A run of a range converts those records alone, as a part of the run of
// the whole file: its outputs, put one after the other in the order of the records, are the
// outputs of the whole run.
struct RecordRange {
    uint64_t first = 1;
    uint64_t count = 0;
    bool Whole() const { return first == 1 && count == 0; }
};

// The path whose name a range's outputs (and merged file) take: "-FIRST-LAST" (to the end:
// "-FIRST-") after the base name of the data file; dataPath itself for the whole file.
std::string RangedPath(const std::string& dataPath, const RecordRange& range);

// The message that refuses a range whose first record the data file does not hold.
std::string NoSuchRecordText(const std::string& dataPath, uint64_t first);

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
    // The records to convert, and whether the header rows go in front of them (they go only
    // in front of the first record of the file).
    RecordRange range = {};
    bool headerRows = true;
    // Records of a text transfer whose length is not the layout's total are converted without
    // the question (the command line's --allow-length-mismatch).
    bool allowLengthMismatch = false;
    // What a run whose outputs were put in place wrote: the records converted and the files (the
    // merged file first, when there is one). Untouched by a run that was refused or failed.
    struct Outcome {
        bool committed = false;
        uint64_t records = 0;
        std::vector<std::string> files;
    };
    Outcome outcome = {};
};

// Converts one data file into the SJIS text file, the CSV file and (with NeedEqFile) the EQ file,
// reading its lines directly (pipeline.cpp). Reports by messages, the status text and the listing
// pane; file errors during the passes throw FileError. The outputs are written under temporary
// names and put in place only when the whole file has been converted; a refusal or an error
// leaves the previous ones. Records of a text transfer (read directly, not merged) that all have
// one length other than the layout's total are converted only when the window's question
// (LengthMismatchQuestion) is answered Yes.
void ConvertDataFile(ConversionContext& context, const std::string& dataPath);

struct RunPlan;
class RecordMessages;

// The records stage of a run: reads the records from recordsPath by the plan (raw records
// decoded with their messages told to rawMessages), names the outputs and its messages after
// the plan's data file, and adds the outputs to outputs, which the caller commits. inputs are
// the files no output may replace (besides context.inputs); outputs must not be the same file as
// one another nor as any of alsoWritten. False when the run was refused by a message or ended
// silently.
bool ConvertRecords(ConversionContext& context, const RunPlan& plan, const std::string& recordsPath,
                    const std::vector<std::string>& inputs, const std::vector<std::string>& alsoWritten,
                    io::OutputSet& outputs, RecordMessages* rawMessages = nullptr);

// "レコードの長さ (124 バイト) とレイアウトの合計 (11 バイト) が違います。変換しますか?"
std::string LengthMismatchQuestion(uint64_t recordBytes, int64_t layoutBytes);

// "<name> を開けません (<folder>: <reason>)" for a file that could not be opened or created.
std::string CannotOpenText(const std::string& path, int code);

// The message that refuses a data file that is not a regular file (a pipe, a device).
std::string NotRegularFileText(const std::string& path);

// The message for an input that was written, cut short or replaced while it was converted.
std::string ChangedDuringRunText(const std::string& path);

// The message that refuses outputs of which one is held by something else than a regular file
// or a folder (a device, a pipe: NotRegularFileText), or would replace one of the inputs or
// another output (the same file after following links); "" when every output is a file of its
// own.
std::string OutputClashMessage(const std::vector<std::string>& outputs,
                               const std::vector<std::string>& inputs);

// The files a conversion of a data file writes.
struct OutputNames {
    std::string text;
    std::string csv;
    std::string eq;  // "" without NeedEqFile
};

// The output names of a data file by the settings, its subfolders created when they are missing
// (unless createFolders is false); false when a subfolder cannot be made (or has no valid name),
// and then refusal (when given) holds the message: "結果を保存するサブディレクトリが作成できません",
// for a folder that cannot be made followed by " (folder: reason)". The merge's files have the
// same names.
bool MakeOutputNames(const std::string& dataPath, const Settings& settings, OutputNames& names,
                     bool createFolders = true, std::string* refusal = nullptr);

// The folder name beside the data file (created when missing), or "" when there is none: an
// empty name, a name holding a path separator ("/" or "\"), or a folder that cannot be made
// (error, when given, then takes the errno value).
std::string MakeSaveSubdir(const std::string& dataPath, const std::string& name, int* error = nullptr);

// Commits the outputs of a run; while it waits for another run's commit into one of their
// folders, the status text says so (LockWaitText), and comes back afterwards. Throws FileError.
void CommitOutputs(WindowModel& window, io::OutputSet& outputs);
// "<folder> の書き込みを待っています" for a folder as a lock names it.
std::string LockWaitText(const std::string& folder);

// Merges the data file with its binary transfer (.bin) into the merged file (.tmp) and converts
// that (pipeline.cpp). Open failures throw FileError before any record.
void MergePackedFields(ConversionContext& context, const std::string& dataPath);

// Converts a data file the way the layout asks for (pipeline.cpp): through the merge with its
// binary transfer when the layout holds a COMP field or an "L" line, else directly; a raw EBCDIC
// copy (the InputCodePage setting) is decoded record by record instead. Nothing at all after a
// layout error.
void ConvertWithDispatch(ConversionContext& context, const std::string& dataPath);

}  // namespace mirotaba
