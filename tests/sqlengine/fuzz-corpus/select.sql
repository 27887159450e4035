SELECT name FROM sys.databases;select [name] from master..sysdatabases -- done
/* c */