/*
 * Execute opens a connection whenever none is held yet and then reuses it; Cancel does nothing
 * until one exists.
 */
#include "sqlprov/SqlCommand.h"

#include "sqlprov/SqlConnector.h"

namespace keplo::sqlprov {

void SqlCommand::Execute() {
    if (!connection_) {
        connection_.emplace(OpenSqlConnection(fragments_));
        connection_->SetQueryTimeout(timeoutSeconds_);
    }
    connection_->Execute(text_);
}

void SqlCommand::Cancel() noexcept {
    if (connection_)
        connection_->Cancel();
}

}  // namespace keplo::sqlprov
