-- Lets require() find modules through the engine's file system, before Lua's
-- own search path: the module name as given, then with ".lua", then with
-- ".lc", in data/scripts. The first file that opens is compiled under its
-- name; a compile error is handed back to require as the loader's message.

local function cfile_loader(name)
    local candidates = { name, name .. ".lua", name .. ".lc" }
    for _, candidate in ipairs(candidates) do
        local file = cf.openFile(candidate, "r", "data/scripts")
        if file:isValid() then
            local content = file:read("*a")
            file:close()
            local chunk, message = loadstring(content, candidate)
            if chunk == nil then
                return message
            end
            return chunk
        end
    end
    return "Module '" .. name .. "' is not known by the CFile system"
end

table.insert(package.loaders, 2, cfile_loader)
