// Every printing command now has a file of its own.
