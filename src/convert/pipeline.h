#pragma once
// A run from its plan to the committed output set: the record source (merged first when the plan
// says so), the records stage, the commit.

#include "convert/conversion.h"
#include "convert/run_plan.h"

namespace mirotaba {

// Runs a plan: shows its refusal, or converts the plan's data file and commits the outputs
// (context.outcome tells what was written).
void RunConversion(ConversionContext& context, const RunPlan& plan);

}  // namespace mirotaba
