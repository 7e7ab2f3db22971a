/*
 * Holds the command table and a map from handler to implementation; a command is built once its
 * handler is bound, and enabled when its needs are also met.
 */
#include "shell/CommandRouter.h"

namespace helixor
{

CommandRouter::CommandRouter(std::vector<CommandSpec> table) : m_table(std::move(table)) {}

bool CommandRouter::bind(Handler handler, Function function)
{
    // Handler::None, an empty function and a second binding are all refused, so the first binding
    // stays.
    if (handler == Handler::None || !function || m_functions.count(handler))
        return false;
    m_functions.emplace(handler, std::move(function));
    return true;
}

bool CommandRouter::isBound(Handler handler) const
{
    return m_functions.count(handler) != 0;
}

bool CommandRouter::isBuilt(int id) const
{
    const CommandSpec *spec = find(id);
    return spec && isBound(spec->handler);
}

bool CommandRouter::isEnabled(int id, const CommandState &state) const
{
    const CommandSpec *spec = find(id);
    return spec && isBound(spec->handler) && conditionsMet(spec->needs, state);
}

CommandRouter::Result CommandRouter::dispatch(int id, const CommandState &state) const
{
    const CommandSpec *spec = find(id);
    if (!spec)
        return Result::Unknown;
    const auto it = m_functions.find(spec->handler);
    if (it == m_functions.end())
        return Result::NotBuilt;
    if (!conditionsMet(spec->needs, state))
        return Result::Disabled;
    // The implementation receives the spec, so one handler bound for several ids can tell them
    // apart by checkValue.
    it->second(*spec);
    return Result::Done;
}

} // namespace helixor
