// The client table the grid benchmarks page through: inscription, name and value columns, as
// many rows as asked, the value shown with thousands and two decimals.
#pragma once
#include <string>

#include "vcl/data/ClientDataSet.h"

namespace bench {

inline void LoadClientRows(vcl::ClientDataSet& table, int rows) {
    vcl::DataPacket packet{{{"NRINSJURCLIE", vcl::FieldType::String, 20},
                            {"NMRAZSOCCLIE", vcl::FieldType::String, 50},
                            {"VRPREVENTR", vcl::FieldType::Float, 0}},
                           {}};
    packet.rows.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        packet.rows.push_back({std::to_string(10000000 + i), "Cliente " + std::to_string(i), i * 1.25});
    table.LoadFromPacket(std::move(packet));
    table.FieldByName("VRPREVENTR").SetDisplayFormat("#,##0.00");
}

}  // namespace bench
