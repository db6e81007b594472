// Carrier of a precompiled header set (cmake/VelnaPch.cmake); holds no code.
