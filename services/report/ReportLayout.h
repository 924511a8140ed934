// Laying a report out as pages, without any device: a heading on every page (title, subtitle,
// when it was printed, by whom, the column titles), the group headers, the rows, the totals per
// group and overall, and "Página i de n" at the foot.
#pragma once
#include <string>

#include "services/report/ReportDefinition.h"
#include "services/report/ReportQuery.h"
#include "vcl/Printing.h"

namespace services::report {

struct PageHeading {
    std::string subtitle;      // the definition's subtitle with the parameter values in it
    std::string operatorCode;  // who printed it
    std::string printedAt;     // "dd/mm/yyyy hh:nn"
};

vcl::PrintDocument LayOut(const ReportDefinition& definition, const ReportData& data,
                          const PageHeading& heading, const vcl::PaperSize& paper);

}  // namespace services::report
