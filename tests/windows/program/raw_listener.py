#!/usr/bin/env python3
"""raw_listener.py PORT_FILE FOLDER: a network receipt printer on loopback. Listens on a free port, writes
the port into PORT_FILE, and keeps each connection's bytes, as they came, in FOLDER/job-N.bin once the
connection has closed."""
import os
import socket
import sys

port_file, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(4)
with open(port_file + ".part", "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(port_file + ".part", port_file)
count = 0
while True:
    connection, _ = server.accept()
    data = b""
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            break
        data += chunk
    connection.close()
    if not data:
        continue
    count += 1
    path = os.path.join(folder, "job-%d.bin" % count)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)
