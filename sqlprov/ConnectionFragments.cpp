/*
 * Splits a data source text and turns connection fragments into ODBC connection text for either
 * the Windows SQL Server driver or FreeTDS. ParseDataSource works from the right: it takes the
 * port after the last comma, then the instance after the first backslash, and the host is what
 * remains. OdbcConnectionString writes each key=value pair through Append, which braces any value
 * that would break the syntax. The integratedSecurity flag set by FragmentsOf or
 * IntegratedFragments chooses the credential branch.
 */
#include "sqlprov/ConnectionFragments.h"

#include <charconv>

#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

// Braces protect ";" and a leading "{" or blank; a "}" inside is doubled as ODBC prescribes.
std::string OdbcValue(std::string_view value) {
    // A value with ";", "{" or "}" in it, or one that starts or ends with a blank, is braced:
    // "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}".
    const bool needsBraces = value.find_first_of(";{}") != std::string_view::npos ||
                             (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces)
        return std::string(value);
    std::string s = "{";
    for (char c : value) {
        s += c;
        if (c == '}')
            s += '}';
    }
    return s + "}";
}

void Append(std::string& s, std::string_view key, std::string_view value) {
    s.append(key).append("=").append(OdbcValue(value)).append(";");
}

}  // namespace

ConnectionFragments FragmentsOf(std::string_view server, std::string_view database, std::string_view user,
                                std::string_view password) {
    // Integrated security is chosen when either the user or the password is empty, which is the
    // same test BuildConnectionString uses to pick its prefix.
    return {std::string(server), std::string(database), std::string(user), std::string(password),
            user.empty() || password.empty()};
}

ConnectionFragments IntegratedFragments(std::string_view dataSource) {
    return {std::string(dataSource), "", "", "", true};
}

std::optional<DataSourceAddress> ParseDataSource(std::string_view dataSource) {
    DataSourceAddress a;
    std::string_view rest = dataSource;
    // rfind takes the last comma, so "srv\SQL, 1500" yields port 1500 and leaves "srv\SQL" for the
    // instance split.
    if (const auto comma = rest.rfind(','); comma != std::string_view::npos) {
        const std::string portText = text::Trim(rest.substr(comma + 1));
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The whole trimmed text must parse: "14x" fails the end check, "0" fails the range, and a
        // value too large for unsigned sets ec.
        if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        a.port = static_cast<uint16_t>(value);
        rest = rest.substr(0, comma);
    }
    if (const auto slash = rest.find('\\'); slash != std::string_view::npos) {
        a.instance = text::Trim(rest.substr(slash + 1));
        rest = rest.substr(0, slash);
    }
    a.host = text::Trim(rest);
    if (a.host.empty())
        return std::nullopt;
    // The comparison ignores ASCII case, so "(LOCAL)" also becomes the loopback address.
    if (a.host == "." || text::AsciiIEquals(a.host, "(local)"))
        a.host = "127.0.0.1";
    return a;
}

OdbcDriverKind HostDriverKind() {
#ifdef _WIN32
    return OdbcDriverKind::WindowsSqlServer;
#else
    return OdbcDriverKind::FreeTds;
#endif
}

std::string OdbcConnectionString(OdbcDriverKind kind, const ConnectionFragments& f, const OdbcServer& server,
                                 std::string_view osUser) {
    std::string s;
    if (kind == OdbcDriverKind::WindowsSqlServer) {
        s = "Driver={SQL Server};";
        // The Windows driver takes the port after a comma inside Server, so "srv" with port 1500
        // is written as "srv,1500".
        Append(s, "Server", server.port ? server.server + "," + std::to_string(*server.port) : server.server);
    } else {
        s = "Driver=FreeTDS;";
        Append(s, "Server", server.server);
        // Without a parsed port, FreeTDS is sent 1433 explicitly.
        Append(s, "Port", std::to_string(server.port.value_or(1433)));
    }
    if (!f.database.empty())
        Append(s, "Database", f.database);
    if (f.integratedSecurity && kind == OdbcDriverKind::WindowsSqlServer) {
        s += "Trusted_Connection=Yes;";
    } else if (f.integratedSecurity) {
        // Without Trusted_Connection, FreeTDS logs on as the local account ".\name" and writes PWD
        // as an empty value.
        Append(s, "UID", ".\\" + std::string(osUser));
        s += "PWD=;";
    } else {
        Append(s, "UID", f.user);
        Append(s, "PWD", f.password);
    }
    if (kind == OdbcDriverKind::FreeTds)
        s += "TDS_Version=7.4;ClientCharset=UTF-8;";
    return s;
}

}  // namespace keplo::sqlprov
