function empty_folder (folder)
  % A test's work folder, created empty: whatever an earlier run left
  % there is removed first.
  if (exist (folder, 'dir'))
    confirm_recursive_rmdir (false, 'local');
    rmdir (folder, 's');
  end
  mkdir (folder);
end
