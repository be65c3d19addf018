#include "convert/pipeline.h"

#include "common/fileio.h"
#include "convert/merge.h"
#include "convert/record_messages.h"

namespace mirotaba {

namespace {

// The records of the data file itself (lines, or raw records decoded with their messages).
void RunDirect(ConversionContext& context, const RunPlan& plan, RecordMessages* rawMessages) {
    io::OutputSet outputs;
    if (!ConvertRecords(context, plan, plan.dataPath, {plan.dataPath}, {}, outputs, rawMessages)) return;
    CommitOutputs(context.window, outputs);
    context.outcome.committed = true;
}

// The merge into the merged file, then its records.
void RunMerged(ConversionContext& context, const RunPlan& plan) {
    WindowModel& window = context.window;
    io::OutputSet outputs;
    MergedFile merged;
    if (!MergeIntoSet(window, context.table, context.settings, plan, context.inputs, outputs, merged)) return;

    // The merged file holds the range's records alone.
    RunPlan records = plan;
    records.dataPath = merged.path;
    records.range = RecordRange{};
    records.headerRows = plan.headerRows && plan.range.first == 1;
    ConversionContext merge = context;
    if (!ConvertRecords(merge, records, merged.diskPath, merged.inputs, {merged.path}, outputs)) return;
    // Cut short, rewritten or replaced while it was merged: the outputs would not be the file's.
    for (const auto& [path, stamp] : merged.stamps) {
        if (io::StampOf(path) != stamp) {
            window.ShowMessage(ChangedDuringRunText(path));
            return;
        }
    }
    CommitOutputs(window, outputs);
    context.outcome = merge.outcome;
    context.outcome.files.insert(context.outcome.files.begin(), merged.path);
    context.outcome.committed = true;
}

}  // namespace

void RunConversion(ConversionContext& context, const RunPlan& plan) {
    if (plan.silent) return;
    if (!plan.refusal.empty()) {
        context.window.ShowMessage(plan.refusal);
        return;
    }
    switch (plan.route) {
        case RecordRoute::Lines:
            RunDirect(context, plan, nullptr);
            break;
        case RecordRoute::Merge:
            RunMerged(context, plan);
            break;
        case RecordRoute::Raw: {
            // Once decoded, a binary field stands in the record as a packed one does.
            MarkBinaryFieldsPacked(context.table);
            RecordMessages messages(context.window);
            RunDirect(context, plan, &messages);
            messages.Finish();
            break;
        }
    }
}

void ConvertWithDispatch(ConversionContext& context, const std::string& dataPath) {
    RunConversion(context,
                  PlanRun(context.table, context.settings, dataPath, context.range, context.headerRows));
}

void ConvertDataFile(ConversionContext& context, const std::string& dataPath) {
    RunConversion(context, PlanFixedRoute(context.table, context.settings, dataPath, RecordRoute::Lines,
                                          context.range, context.headerRows));
}

void MergePackedFields(ConversionContext& context, const std::string& dataPath) {
    RunConversion(context, PlanFixedRoute(context.table, context.settings, dataPath, RecordRoute::Merge,
                                          context.range, context.headerRows));
}

}  // namespace mirotaba
