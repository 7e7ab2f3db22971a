#pragma once

#include "shell/CommandTable.h"

#include <functional>
#include <map>

namespace helixor
{

// Routes command numbers to their handlers. The table names the one handler of
// each number; the window binds an implementation to each handler it has. A
// command whose handler has no implementation yet is not built: it is shown
// disabled and dispatching it does nothing.
class CommandRouter
{
public:
    using Function = std::function<void(const CommandSpec &)>;
    enum class Result { Done, Unknown, NotBuilt, Disabled };

    explicit CommandRouter(std::vector<CommandSpec> table);

    // Binds the implementation of a handler; false (and nothing changes) when
    // the handler already has one or is Handler::None.
    bool bind(Handler handler, Function function);
    bool isBound(Handler handler) const;

    bool isBuilt(int id) const;
    bool isEnabled(int id, const CommandState &state) const;
    Result dispatch(int id, const CommandState &state) const;

    const std::vector<CommandSpec> &table() const { return m_table; }
    const CommandSpec *find(int id) const { return findCommand(m_table, id); }

private:
    std::vector<CommandSpec> m_table;
    std::map<Handler, Function> m_functions;
};

} // namespace helixor
