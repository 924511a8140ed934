// A small company table for the search tests: code, name and a hidden note, loaded whole.
#pragma once
#include <string>
#include <vector>

#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"

namespace fixture {

struct Companies {
    vcl::ClientDataSet table{"cdsEmpresa"};
    vcl::DataSource source{&table};
    int scrolls = 0;

    Companies() {
        table.AddField("CDEMPRESA", vcl::FieldType::String, 2).SetDisplayLabel("Código");
        table.AddField("NMEMPRESA", vcl::FieldType::String, 40).SetDisplayLabel("Nome");
        table.AddField("DSNOTA", vcl::FieldType::String, 20).SetVisible(false);
        table.AfterScroll = [this](vcl::ClientDataSet&) { ++scrolls; };
    }

    // Rows "01 Alfa", "02 Beta", ... for the given names.
    void Load(const std::vector<std::string>& names) {
        vcl::DataPacket packet{table.FieldDefs(), {}};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            const std::string code = i < 9 ? "0" + number : number;
            packet.rows.push_back({code, names[i], "nota " + code});
        }
        table.LoadFromPacket(packet);
        scrolls = 0;
    }

    std::string Current() const { return table.FieldByName("CDEMPRESA").AsString(); }
};

}  // namespace fixture
