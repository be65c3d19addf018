#include "convert/run_plan.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"

namespace mirotaba {

namespace {

// The parts of a plan that do not depend on the route: the output encoder, the range, the
// threads, the user's table of user-defined characters.
RunPlan BasePlan(const Settings& settings, const std::string& dataPath, const RecordRange& range,
                 bool headerRows, PlanFor planFor) {
    RunPlan plan;
    plan.dataPath = dataPath;
    plan.utf8 = planFor == PlanFor::Conversion && OutputIsUtf8(settings);
    plan.bom = plan.utf8 && settings.Utf8Bom;
    plan.range = range;
    plan.headerRows = headerRows;
    plan.threads = RunThreads(settings);
    plan.rdw = settings.VariableRecords;
    plan.keepControls = settings.KeepControlChars;
    if (!settings.GaijiTable.empty()) {
        try {
            plan.gaiji = std::make_shared<const GaijiTable>(LoadGaijiTable(Cp932ToUtf8(settings.GaijiTable)));
        } catch (const AppError& e) {
            plan.gaijiFault = e.what();
        }
    }
    return plan;
}

}  // namespace

int RunThreads(const Settings& settings) {
    return settings.Threads <= 1 ? 1 : 2;
}

RunPlan PlanFixedRoute(const FieldTable& table, const Settings& settings, const std::string& dataPath,
                       RecordRoute route, const RecordRange& range, bool headerRows) {
    RunPlan plan = BasePlan(settings, dataPath, range, headerRows, PlanFor::Conversion);
    plan.route = route;
    if (!ParseInputCodePage(settings.InputCodePage, plan.codePage)) plan.codePage = EbcdicCodePage::None;
    plan.askLength = route == RecordRoute::Lines &&
                     (plan.codePage != EbcdicCodePage::None || !(table.HasCompField || table.LayoutRecordLength > 0));
    return plan;
}

RunPlan PlanRun(const FieldTable& table, const Settings& settings, const std::string& dataPath,
                const RecordRange& range, bool headerRows, PlanFor planFor) {
    RunPlan plan = BasePlan(settings, dataPath, range, headerRows, planFor);
    const bool preview = planFor == PlanFor::Preview;
    auto refuse = [&](std::string message) {
        plan.refusal = std::move(message);
        return plan;
    };
    // The route by the input setting (one it does not know reads as a text transfer until it is
    // refused) and the layout.
    const bool knownInput = ParseInputCodePage(settings.InputCodePage, plan.codePage);
    if (!knownInput) plan.codePage = EbcdicCodePage::None;
    if (plan.codePage != EbcdicCodePage::None) {
        plan.route = RecordRoute::Raw;
    } else {
        plan.route = table.HasCompField || table.LayoutRecordLength > 0 ? RecordRoute::Merge : RecordRoute::Lines;
        plan.askLength = plan.route == RecordRoute::Lines;
    }
    // The parse has named the line it could not read: the merge is not started either, so that
    // no message about records that cannot fit the broken layout follows.
    if (!preview && table.LayoutError) {
        plan.silent = true;
        return plan;
    }
    if (!knownInput) return refuse(UnknownInputCodePageText(settings.InputCodePage));
    if (!preview && !KnownOutputEncoding(settings.OutputEncoding)) {
        return refuse(Sjis("出力のエンコーディング ") + settings.OutputEncoding + Sjis(" は扱えません"));
    }
    if (preview) {
        // A pipe or a device is no data file: reading it could wait forever.
        for (const std::string& path : {dataPath, ChangeFileExt(dataPath, ".bin")}) {
            io::InputFile file;
            if (file.TryOpen(path) == 0 && !file.IsRegular()) return refuse(NotRegularFileText(path));
        }
    }
    if (std::string refused = InputKindRefusal(dataPath, settings, plan.codePage); !refused.empty()) {
        return refuse(std::move(refused));
    }
    if (plan.route != RecordRoute::Raw) return plan;

    if (std::string refused = BinaryFieldTooLongText(table); !refused.empty()) return refuse(std::move(refused));
    if (!plan.gaijiFault.empty()) return refuse(plan.gaijiFault);
    EbcdicTextOptions options;
    options.unicode = plan.utf8;
    options.keepControls = plan.keepControls;
    options.gaiji = plan.gaiji.get();
    plan.decoder = std::make_shared<const EbcdicDecoder>(table, TablesFor(plan.codePage), options);
    return plan;
}

}  // namespace mirotaba
