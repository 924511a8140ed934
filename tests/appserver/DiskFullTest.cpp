// The disk under the forecast running out of room: a write gets the disk-full code and its own
// text, changes nothing, the reads go on, the log says it once, and the writes go through again
// once there is room. The forecast is put on a small disk of its own (a tmpfs), which needs the
// right to mount one.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// A 2 MiB tmpfs mounted on a fresh directory for the test's life.
class SmallDisk {
public:
    SmallDisk() {
        char path[] = "/tmp/flx-small-disk.XXXXXX";
        if (!::mkdtemp(path)) return;
        dir_ = path;
        if (::mount("tmpfs", path, "tmpfs", 0, "size=2m") != 0) {
            ::rmdir(path);
            dir_.clear();
        }
    }
    ~SmallDisk() {
        if (dir_.empty()) return;
        make_room();
        ::umount2(dir_.c_str(), MNT_DETACH);
        ::rmdir(dir_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }

    void fill() {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {}
        ::close(fd);
    }
    void make_room() { ::unlink(filler().c_str()); }

private:
    std::string filler() const { return dir_ + "/filler"; }
    std::string dir_;
};

// The entries table moved to a tablespace on the small disk, moved back at the end.
class ForecastOnDisk {
public:
    ForecastOnDisk(db::Connection& conn, const SmallDisk& disk) : conn_(conn) {
        const auto data = std::get<std::string>(conn.query("SHOW data_directory").rows.at(0).at(0));
        struct stat owner{};
        if (::stat(data.c_str(), &owner) != 0 || ::chown(disk.dir().c_str(), owner.st_uid, owner.st_gid) != 0)
            throw std::runtime_error("cannot give the small disk to the database server");
        name_ = "flx_small_" + std::to_string(::getpid());
        conn.execute("CREATE TABLESPACE " + name_ + " LOCATION '" + disk.dir() + "'");
        conn.execute("ALTER TABLE PREVENTRADA SET TABLESPACE " + name_);
    }
    ~ForecastOnDisk() {
        try {
            conn_.execute("ALTER TABLE PREVENTRADA SET TABLESPACE pg_default");
            conn_.execute("DROP TABLESPACE " + name_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    ForecastOnDisk(const ForecastOnDisk&) = delete;
    ForecastOnDisk& operator=(const ForecastOnDisk&) = delete;

private:
    db::Connection& conn_;
    std::string name_;
};

// Entries enough to need new pages of the table, not only the room left in its last one.
json many_entries() {
    json changes = json::array();
    for (int day = 0; day < 400; ++day)
        changes.push_back({{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun01 + day, 10 + day)}});
    return json::array({{{"fields", cliente_data_fields()}, {"changes", changes}}});
}

long long entries_of_c002(db::Connection& conn) {
    const auto r = conn.query("SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = 'C002'");
    return static_cast<long long>(std::get<double>(r.rows.at(0).at(0)));
}

std::size_t times_in(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class DiskFull : public AppServerTest {};

TEST_P(DiskFull, WritesGetTheirOwnCodeReadsGoOnAndTheLogSaysItOnce) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
    const bool sqlite = GetParam() == db::Backend::SQLite;
    std::string url = database().url();
    std::unique_ptr<ForecastOnDisk> moved;
    if (sqlite) {
        url = "sqlite:" + disk.dir() + "/forecast.db";
        conn().execute("VACUUM INTO '" + disk.dir() + "/forecast.db'");
    } else {
        moved = std::make_unique<ForecastOnDisk>(conn(), disk);
    }
    ServerProcess server(url);
    auto on_disk = db::connect(url);
    disk.fill();

    for (int i = 0; i < 3; ++i) {
        const Reply r = flx_test::call(server.port(), "SetClienteData", many_entries());
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.error_code(), -32006) << r.body;
        EXPECT_EQ(r.error_text(),
                  "Não há espaço em disco para gravar no banco de dados. Avise o administrador.");
    }
    EXPECT_EQ(entries_of_c002(*on_disk), 0);
    const Reply read = flx_test::call(server.port(), "GetDataMes", {"C001", "01", ole::jun05});
    EXPECT_TRUE(read.ok()) << read.body;
    EXPECT_EQ(times_in(server.output(), "no room left to write"), 1u) << server.output();

    disk.make_room();
    const Reply again = flx_test::call(server.port(), "SetClienteData", many_entries());
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(entries_of_c002(*on_disk), 400);
}

FLX_INSTANTIATE_BACKENDS(DiskFull);

}  // namespace
}  // namespace flx_test
