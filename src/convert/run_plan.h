#pragma once
// The plan of a run: every decision the settings, the options and the layout take for a data
// file, taken once before any record is read. The window, the command line and the record
// preview make their runs from it.

#include <memory>
#include <string>

#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

// Where a run takes its records from.
enum class RecordRoute {
    Lines,   // the lines of a text transfer, read directly
    Merge,   // the text transfer merged with its binary transfer (.bin) into the merged file (.tmp)
    Raw,     // a raw EBCDIC copy, each record decoded on the way
};

// Who the plan is for: a conversion writes its outputs in the output encoding; the record
// preview shows the records in the window's Shift_JIS and checks the files before their kind.
enum class PlanFor { Conversion, Preview };

struct RunPlan {
    std::string dataPath;
    // A message that refuses the run before anything is read; "" when it may go on. silent: the
    // run ends without a word (the layout parse has named its fault).
    std::string refusal;
    bool silent = false;

    EbcdicCodePage codePage = EbcdicCodePage::None;  // the input setting, parsed
    RecordRoute route = RecordRoute::Lines;
    // Records of a text transfer read directly whose length is not the layout's total are
    // converted only when the question is answered Yes (merged records are checked by the merge,
    // raw records are cut by the layout).
    bool askLength = false;
    // The output encoder: UTF-8 (with a byte-order mark in front of the CSV files) or Shift_JIS.
    bool utf8 = false;
    bool bom = false;
    // The records and the part of them the run converts.
    RecordRange range;
    bool headerRows = true;
    // The run's threads: 1 converts on the calling thread alone; 2 renders and writes the outputs
    // on a second thread while the records are read.
    int threads = 1;

    // The user's table of user-defined characters, loaded once (null without one); gaijiFault:
    // its message when it cannot be read (the route refuses the run with it where it needs it).
    std::shared_ptr<const GaijiTable> gaiji;
    std::string gaijiFault;
    // Raw input: the decoder of the records (made from the layout before its binary fields are
    // marked packed), variable records, control characters kept.
    std::shared_ptr<const EbcdicDecoder> decoder;
    bool rdw = false;
    bool keepControls = false;
};

// The threads a run takes by the settings' Threads: 1 for 1 (or less), 2 above.
int RunThreads(const Settings& settings);

// Plans the run of a data file by the layout and the settings. Shows nothing: a refusal is left
// in the plan, for the caller to show (or throw) at its place.
RunPlan PlanRun(const FieldTable& table, const Settings& settings, const std::string& dataPath,
                const RecordRange& range = {}, bool headerRows = true, PlanFor planFor = PlanFor::Conversion);
// The plan of a run whose route is given (no refusal of the dispatch: the input setting is not
// judged against the file).
RunPlan PlanFixedRoute(const FieldTable& table, const Settings& settings, const std::string& dataPath,
                       RecordRoute route, const RecordRange& range = {}, bool headerRows = true);

}  // namespace mirotaba
