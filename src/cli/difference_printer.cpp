#include "cli/difference_printer.h"

#include "cli/json_writer.h"

namespace veltrane::cli {

void printDifferences(const std::vector<ProjectDifference>& differences, bool json, std::ostream& out) {
    if (!json) {
        for (const ProjectDifference& difference : differences)
            out << differenceLine(difference) << '\n';
        return;
    }
    JsonWriter writer;
    writer.beginObject();
    writer.key("equal");
    writer.value(differences.empty());
    writer.key("differences");
    writer.beginArray();
    for (const ProjectDifference& difference : differences) {
        writer.beginObject();
        writer.key("item");
        writer.value(difference.item);
        if (difference.only != ProjectDifference::Only::Neither) {
            writer.key("only");
            writer.value(difference.only == ProjectDifference::Only::A ? "a" : "b");
        } else {
            writer.key("row");
            writer.utf8Value(difference.row);
            writer.key("a");
            writer.value(difference.a);
            writer.key("b");
            writer.value(difference.b);
        }
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    out << writer.text();
}

}  // namespace veltrane::cli

namespace veltrane::cli {

void printDownloadEnding(const DownloadOutcome& outcome, std::ostream& out, std::ostream& err) {
    if (!outcome.accepted())
        return;
    const std::string ending = downloadEnding(outcome);
    if (outcome.checkPassed()) {
        out << ending << '\n';
        return;
    }
    err << ending << '\n';
    if (outcome.end == DownloadEnd::ReadBackFailed && outcome.error && !outcome.error->detail.empty())
        err << outcome.error->detail << '\n';
    printDifferences(outcome.differences, false, out);
}

}  // namespace veltrane::cli
