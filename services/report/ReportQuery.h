// Running a definition's query over the suite database: every parameter is a bound value, a list
// parameter as one bound value per item, and the session's operator is bound by the engine.
#pragma once
#include <string>
#include <vector>

#include "db/Database.h"
#include "services/forms/ReportEngine.h"
#include "services/report/ReportDefinition.h"

namespace services::report {

// The parameter through which a query names the logged operator (":SES_CDOPERADOR"); the
// engine binds it, never the screen.
inline constexpr const char* kOperatorParam = "SES_CDOPERADOR";

struct ReportData {
    std::vector<std::string> columns;
    std::vector<std::vector<db::Value>> rows;
    // The index of a column by name, ignoring letter case; -1 when the query has none.
    int Column(const std::string& name) const;
};

// Runs the query with the values the screen gave. A list parameter stands in the query as
// "IN (:NAME)" and is bound as one value per key of the list (none matches nothing). Raises
// vcl::Exception for a parameter the definition does not declare, a value of the wrong kind or
// a database failure (whose text is not shown: it may hold the query).
ReportData RunQuery(db::Connection& connection, const ReportDefinition& definition,
                    const TReportParams& params, const std::string& operatorCode);

}  // namespace services::report
