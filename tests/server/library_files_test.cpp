#include "raw_http.h"
#include "server_fixture.h"

#include "api/cuenta_eliminacion.h"
#include "api/files.h"
#include "app/catalogue_writer.h"
#include "http/outgoing.h"
#include "store/migrations.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

const std::string kBase = "https://api.example.com";
constexpr std::size_t kSlice = http::kStreamSlice;

std::string randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& ch : out)
        ch = static_cast<char>(gen() & 0xFF);
    return out;
}

// A bare TCP client whose receive buffer can be kept small, so the server cannot push a
// whole file into the kernel's buffers ahead of the reader.
class Socket
{
public:
    Socket(int port, int receiveBuffer = 0)
        : m_fd(connectLoopback(port, receiveBuffer))
    { }
    ~Socket() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool send(const std::string& bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    // Reads until `total` bytes arrived, the peer closed, or the time ran out; true when
    // the peer closed.
    bool readUntil(std::size_t total, std::chrono::milliseconds wait = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        char buf[65536];
        while (data.size() < total) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return true;
            data.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }
    std::string data;

private:
    int m_fd = -1;
};

struct Head
{
    int status = 0;
    std::size_t length = 0;
    std::size_t bodyAt = 0; // where the body starts in the data
    std::string contentRange;
};

// The answer head starting at `from`, or status 0 when it is not all there.
Head parseHead(const std::string& data, std::size_t from = 0)
{
    Head h;
    const auto end = data.find("\r\n\r\n", from);
    if (end == std::string::npos)
        return h;
    const std::string head = data.substr(from, end - from);
    h.status = std::stoi(head.substr(9, 3));
    h.bodyAt = end + 4;
    std::size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        const auto colon = head.find(':', pos);
        const auto eol = head.find("\r\n", pos);
        std::string name = head.substr(pos, colon - pos);
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        const std::string value = head.substr(colon + 2, (eol == std::string::npos ? head.size() : eol) - colon - 2);
        if (name == "content-length")
            h.length = std::stoull(value);
        if (name == "content-range")
            h.contentRange = value;
    }
    return h;
}

// The sockets this process holds (the server runs in it): its listener, its clients'
// connections and, on PostgreSQL, its database connections.
std::size_t openSockets()
{
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec))
        if (std::filesystem::read_symlink(e.path(), ec).string().starts_with("socket:"))
            ++n;
    return n;
}

class LibraryFilesTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override { config.publicUrl = kBase; }

    std::int64_t userId(const std::string& email)
    {
        return m_app->db().read([&](store::Connection& c) {
            return c.queryOne("SELECT id FROM users WHERE email_key = ?", {email})->integer(0);
        });
    }

    // A stored file of `bytes`, as an upload would leave it; returns its path.
    std::string storeBytes(const std::string& bytes, std::int64_t owner)
    {
        return "/files/" + m_app->db().write([&](store::Connection& c) {
            return api::storeFile(c, owner, "aporte", "application/pdf", "pdf", "grande.pdf", bytes);
        });
    }

    httplib::Result fetch(const std::string& path, httplib::Headers headers = {})
    {
        httplib::Client client("127.0.0.1", m_app->port());
        client.set_read_timeout(30, 0);
        return client.Get(path, headers);
    }
};

// ------------------------------------------------------------ ownership

TEST_P(LibraryFilesTest, APublishedContributionOutlivesItsContributorsAccount)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto colab = registerUser("Colaboradora", "colab@example.com");
    std::int64_t categoria = 0;
    m_app->db().write([&](store::Connection& c) {
        c.execute("UPDATE users SET role = 'admin' WHERE email_key = 'colab@example.com'");
        categoria = app::CatalogueWriter(c).categoria("Calefones");
    });
    const std::string pdf = "%PDF-1.4\n%manual de Ana\n";
    const auto upload = [&] {
        auto up = postFile("/centro-tecnico/aporte_upload.php", "archivo", pdf, "manual.pdf", ana);
        EXPECT_EQ(up.status, 200) << up.raw;
        return up.body["data"]["url"].get<std::string>();
    };
    const auto contribute = [&](const std::string& url, const std::string& titulo) {
        auto created = post("/centro-tecnico/aportes.php",
                            {{"categoria_id", categoria}, {"marca_id", nullptr}, {"modelo_id", nullptr},
                             {"marca_sugerida", "Caldonia"}, {"modelo_sugerido", "Brisa"}, {"descripcion", ""},
                             {"tipo", "manual"}, {"titulo", titulo}, {"archivo_url", url},
                             {"mime_type", "application/pdf"}, {"tamano_bytes", pdf.size()}},
                            ana);
        EXPECT_EQ(created.status, 200) << created.raw;
        return created.body["id"].get<std::int64_t>();
    };
    const auto published = upload();
    const auto pending = upload();
    const auto approvedId = contribute(published, "Manual publicado");
    contribute(pending, "Manual en revisión");
    auto logoUpload = postFile("/empresa/upload_logo.php", "logo", images::kPng, "logo.png", ana);
    ASSERT_EQ(logoUpload.status, 200) << logoUpload.raw;
    const std::string logo = logoUpload.body["logo_url"];
    auto approved = post("/centro-tecnico/admin/aportes.php", {{"action", "approve"}, {"id", approvedId}}, colab);
    ASSERT_EQ(approved.status, 200) << approved.raw;

    m_app->db().write([&](store::Connection& c) { api::deletion::deleteAccount(c, userId("ana@example.com")); });

    auto kept = fetch(pathOf(published, kBase));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200);
    EXPECT_EQ(kept->body, pdf);
    for (const auto& gone : {pending, logo}) {
        auto r = fetch(pathOf(gone, kBase));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << gone;
    }
}

// A database from before: files the library already served, owned by their uploaders, are
// handed over by the migration with their bytes intact; an unrelated upload keeps its owner.
TEST_P(LibraryFilesTest, TheMigrationHandsExistingLibraryFilesToTheLibrary)
{
    ScratchDatabase old(GetParam());
    auto db = store::Database::open(old.spec());
    store::migrate(*db, 12);
    const std::string bytes = randomBytes(300'000, 7);
    db->write([&](store::Connection& c) {
        c.execute("INSERT INTO users (name, email, email_key, password_hash, created_at) "
                  "VALUES ('Ana', 'ana@example.com', 'ana@example.com', 'x', 1)");
        const auto owner = c.queryOne("SELECT id FROM users")->integer(0);
        for (const char* key : {"aaaa.pdf", "bbbb.png", "cccc.png"})
            c.execute("INSERT INTO files (file_key, user_id, purpose, content_type, file_name, size, data, created_at) "
                      "VALUES (?, ?, 'aporte', 'application/pdf', 'f', ?, ?, 1)",
                      {std::string(key), owner, std::int64_t(bytes.size()), store::Blob{bytes}});
        app::CatalogueWriter w(c);
        const auto modelo = w.modelo(w.categoria("Calefones"), w.marca("Termora"), "Aurora", "", "", std::nullopt,
                                     std::nullopt);
        c.execute("INSERT INTO ct_recursos (modelo_id, titulo, archivo_url, miniatura_url, created_at, updated_at) "
                  "VALUES (?, 'Manual', '/files/aaaa.pdf', '/files/bbbb.png', 1, 1)",
                  {modelo});
    });
    ASSERT_EQ(store::migrate(*db), store::latestSchemaVersion() - 12);
    db->read([&](store::Connection& c) {
        const auto rows = c.query("SELECT file_key, user_id FROM files ORDER BY file_key");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_TRUE(rows[0].isNull(1));
        EXPECT_TRUE(rows[1].isNull(1));
        EXPECT_FALSE(rows[2].isNull(1));
        for (const auto& key : {"aaaa.pdf", "cccc.png"})
            EXPECT_EQ(c.readBlob({"files", "file_key", "data"}, key, 0, bytes.size() + 10), bytes);
        if (!old.isSqlite()) {
            EXPECT_EQ(c.queryOne("SELECT attstorage FROM pg_attribute WHERE attrelid = 'files'::regclass "
                                 "AND attname = 'data'")
                          ->text(0),
                      "e");
        }
    });
}

// ------------------------------------------------------------ streaming

class StreamingTest : public LibraryFilesTest
{
protected:
    void SetUp() override
    {
        LibraryFilesTest::SetUp();
        if (IsSkipped())
            return;
        registerUser("Ana", "ana@example.com");
        m_owner = userId("ana@example.com");
        // Two whole slices and a bit: every slice boundary is crossed.
        m_bytes = randomBytes(2 * kSlice + 12345, 1);
        m_path = storeBytes(m_bytes, m_owner);
    }
    std::int64_t m_owner = 0;
    std::string m_bytes;
    std::string m_path;
};

TEST_P(StreamingTest, AFileOfSeveralSlicesDownloadsWholeAndInRanges)
{
    auto whole = fetch(m_path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(m_bytes.size()));
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_TRUE(whole->body == m_bytes) << "the download differs from the stored file";

    const std::size_t size = m_bytes.size();
    struct Case
    {
        std::string range;
        std::size_t first, last;
    };
    for (const auto& c : std::vector<Case>{
             {"bytes=0-0", 0, 0},
             {"bytes=1048570-1048585", kSlice - 6, kSlice + 9}, // across the first boundary
             {"bytes=1048576-2097152", kSlice, 2 * kSlice}, // a slice's start to past the next one
             {"bytes=100-", 100, size - 1}, // open-ended: every slice but the first's start
             {"bytes=-20000", size - 20000, size - 1}, // the last bytes, across the last boundary
             {"bytes=2097000-99999999", 2097000, size - 1}, // past the end: cut at the end
         }) {
        SCOPED_TRACE(c.range);
        auto r = fetch(m_path, {{"Range", c.range}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 206);
        EXPECT_EQ(r->get_header_value("Content-Range"), "bytes " + std::to_string(c.first) + "-"
                                                            + std::to_string(c.last) + "/" + std::to_string(size));
        EXPECT_TRUE(r->body == m_bytes.substr(c.first, c.last - c.first + 1));
    }
    auto outside = fetch(m_path, {{"Range", "bytes=" + std::to_string(size) + "-"}});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 416);
    EXPECT_EQ(outside->get_header_value("Content-Range"), "bytes */" + std::to_string(size));
    // If-Range is not matched against anything: the whole file, as a plain 200.
    auto conditional = fetch(m_path, {{"Range", "bytes=0-9"}, {"If-Range", "\"x\""}});
    ASSERT_TRUE(conditional);
    EXPECT_EQ(conditional->status, 200);
    EXPECT_EQ(conditional->body.size(), size);
}

// A range, a HEAD and a whole download pipelined on one keep-alive connection, answered in order.
TEST_P(StreamingTest, PipelinedRequestsOnOneConnectionAreAnsweredInOrder)
{
    Socket s(m_app->port());
    const std::string host = "Host: 127.0.0.1\r\n";
    ASSERT_TRUE(s.send("GET " + m_path + " HTTP/1.1\r\n" + host + "Range: bytes=1048575-1048576\r\n\r\n" + "HEAD "
                       + m_path + " HTTP/1.1\r\n" + host + "\r\n" + "GET " + m_path + " HTTP/1.1\r\n" + host
                       + "Connection: close\r\n\r\n"));
    EXPECT_TRUE(s.readUntil(SIZE_MAX)) << "the server should close after the last answer";
    const auto range = parseHead(s.data);
    ASSERT_EQ(range.status, 206);
    ASSERT_EQ(range.length, 2u);
    EXPECT_EQ(s.data.substr(range.bodyAt, 2), m_bytes.substr(kSlice - 1, 2));
    const auto head = parseHead(s.data, range.bodyAt + 2);
    ASSERT_EQ(head.status, 200);
    EXPECT_EQ(head.length, m_bytes.size());
    const auto full = parseHead(s.data, head.bodyAt); // no body after a HEAD answer
    ASSERT_EQ(full.status, 200);
    ASSERT_EQ(s.data.size() - full.bodyAt, m_bytes.size());
    EXPECT_TRUE(s.data.compare(full.bodyAt, std::string::npos, m_bytes) == 0);
}

// Clients that go away in the middle, more of them than the server has database connections:
// nothing stays open and the next download is whole.
TEST_P(StreamingTest, ClientsThatLeaveHalfwayLeaveNothingBehind)
{
    // Database connections the pool opens meanwhile are sockets too on PostgreSQL: not counted.
    const auto clientSockets = [&] {
        const auto sockets = openSockets();
        return sockets - (m_scratch->isSqlite() ? 0 : std::min(sockets, m_app->db().openConnections()));
    };
    const auto before = clientSockets();
    const std::size_t clients = m_app->config().threads + 6;
    {
        std::vector<std::unique_ptr<Socket>> sockets;
        for (std::size_t i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<Socket>(m_app->port(), 32 * 1024));
            ASSERT_TRUE(sockets.back()->send("GET " + m_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        }
        for (auto& s : sockets)
            s->readUntil(kSlice / 2 + 1000);
        for (auto& s : sockets)
            EXPECT_EQ(parseHead(s->data).status, 200);
    }
    auto again = fetch(m_path);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->body == m_bytes);
    // The server notices each closed socket at its next write and lets it go.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (clientSockets() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_LE(clientSockets(), before);
    EXPECT_LE(m_app->db().openConnections(), m_app->config().threads + 2);
}

// A file deleted while it is being sent: the connection ends before the announced length,
// so no client can take what it got for the whole file.
TEST_P(StreamingTest, AFileDeletedWhileItIsSentEndsTheConnectionUnfinished)
{
    const std::string big = randomBytes(12 * kSlice, 2);
    const auto path = storeBytes(big, m_owner);
    Socket s(m_app->port(), 32 * 1024);
    ASSERT_TRUE(s.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    s.readUntil(64 * 1024);
    const auto head = parseHead(s.data);
    ASSERT_EQ(head.status, 200);
    ASSERT_EQ(head.length, big.size());
    m_app->db().write([&](store::Connection& c) { c.execute("DELETE FROM files WHERE file_key = ?", {path.substr(7)}); });
    EXPECT_TRUE(s.readUntil(SIZE_MAX)) << "the server should close the connection";
    const std::size_t got = s.data.size() - head.bodyAt;
    EXPECT_LT(got, big.size());
    EXPECT_TRUE(s.data.compare(head.bodyAt, got, big, 0, got) == 0) << "what came before the end is the file's start";
    auto gone = fetch(path);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404);
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryFilesTest, ::testing::ValuesIn(availableBackends()), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, StreamingTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
