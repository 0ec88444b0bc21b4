function restore_session (saved_path, folder)
  % Puts back the path and working folder a test saved before it moved
  % away from the tree (for onCleanup).
  path (saved_path);
  cd (folder);
end
